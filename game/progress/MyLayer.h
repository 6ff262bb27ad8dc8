#pragma once

#include "engine/scene/LayerColor.h"

// The connecting overlay a screen shows while it waits for the game service: a dim layer
// over the whole window with a turning spinner and the "connecting" word on a frame. It
// takes every touch, so nothing below can be touched meanwhile.
class MyLayer : public tv::LayerColor {
public:
  static constexpr int kTag = 139;
  static constexpr int kZOrder = 10000;
  // The 0.1-second polls a screen waits behind it: 15 s for the service to answer.
  static constexpr int kWaitPolls = 149;

  static MyLayer *create();
  MyLayer();

  // Leaves only the dim layer (the screen shows its reconnect dialog over it).
  void MyClear();
  // Shows the "synchronising" word on the frame instead of the spinner.
  void MyConnetShowWord();

private:
  tv::Node *addFrame();
};
