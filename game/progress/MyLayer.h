#pragma once

#include "engine/scene/LayerColor.h"

// The "connecting" overlay a screen shows while it waits for the game service: a dim layer
// with a turning icon that swallows every touch.
class MyLayer : public tv::LayerColor {
public:
  static constexpr int kTag = 139;
  static constexpr int kZOrder = 10000;

  static MyLayer *create();
  MyLayer();

  // Empties the overlay: a dim layer alone, still swallowing touches.
  void MyClear();
  // Empties it, then shows the frame with the synchronising words.
  void MyConnetShowWord();
};
