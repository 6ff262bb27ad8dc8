#pragma once

#include "engine/scene/Layer.h"

// The layer that is a stage: it builds the HUD, the board and the timer in
// their fixed order and publishes each through its process-wide pointer.
class TotalLayer : public tv::Layer {
public:
  static constexpr int kTag = 11; // the stage layer's tag among the screens

  static TotalLayer *create();
  TotalLayer();

protected:
  ~TotalLayer() override;
};

extern TotalLayer *g_pGTotalLayer;
extern int iGameCount; // the final score, handed to the results
