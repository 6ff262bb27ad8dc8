#pragma once

#include "engine/scene/Layer.h"

// The layer that is a stage: it builds the HUD, the board, the timer and the goal panel
// in their fixed order, publishes each through its process-wide pointer, and hands the
// finished stage over to the results.
class TotalLayer : public tv::Layer {
public:
  static TotalLayer *create();
  TotalLayer();

  // The results check, every frame.
  void update(float dt) override;

protected:
  ~TotalLayer() override;

private:
  double m_fStartTime; // on the engine clock: the career counts the minutes played
};

extern TotalLayer *g_pGTotalLayer;
extern int iGameCount; // the final score, handed to the results
// Stages start straight with play, without dialogue, tutorial or goal panel (for tests
// and designers: tavrin --skip-intro).
extern bool g_bSkipIntro;
