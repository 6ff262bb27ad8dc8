#pragma once

#include "engine/scene/Layer.h"
#include "game/common/StageChoice.h"

class GameLogic;

// The layer that is a stage: it builds the HUD, the board, the timer and the goal panel
// in their fixed order, publishes each through its process-wide pointer, hands the board
// what it shows to and reads of the HUD and the timer, and hands the finished stage over
// to the results.
class TotalLayer : public tv::Layer {
public:
  static TotalLayer *create(const StageChoice &stage);
  explicit TotalLayer(const StageChoice &stage);

  // The results check, every frame.
  void update(float dt) override;

  // The stage played, handed on to the results.
  const StageChoice &Stage() const { return m_stage; }

protected:
  ~TotalLayer() override;

private:
  StageChoice m_stage;
  GameLogic *m_pBoard = nullptr; // a child: it goes after this layer's destructor
  double m_fStartTime;           // on the engine clock: the career counts the minutes played
};

extern TotalLayer *g_pGTotalLayer;
extern int iGameCount; // the final score, handed to the results
// Stages start straight with play, without dialogue, tutorial or goal panel (for tests
// and designers: tavrin --skip-intro).
extern bool g_bSkipIntro;
