#pragma once

#include "engine/anim/Armature.h"
#include "engine/base/Clock.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/board/StageListener.h"

// The stage's limit: the seconds left in a time stage, the moves left in a step
// stage. Invisible itself; it draws the count as digit pictures on the HUD.
class GameTimer : public tv::Layer, public StageListener {
public:
  static GameTimer *create();
  GameTimer();

  // What the board tells the timer: play starts, a step is used, steps are bought, the
  // spirit-energy gauge is full (a double period of level 1).
  void PlayStarted() override { StartTimer(); }
  void StepUsed() override { CountdownCallback(0); }
  void StepsBought(int steps) override;
  void ReikiFilled() override { StartDoubleTimer(1); }

  // The digits, added to `parent` (nothing without one).
  void DrawTimerImage(tv::Node *parent);
  // Starts counting: the per-frame tick, and in a time stage one step a second.
  void StartTimer();
  // One step down (a second, or a move), then the digits are redrawn.
  void CountdownCallback(float);
  // A double period of 3 × level + 12 seconds in which the count stands still.
  void StartDoubleTimer(int level);
  // Points a digit picture at `value` in the digit strip.
  static void NumImageTexttrue(tv::Sprite *digit, int value);

  void update(float dt) override;

  int m_iRemain = 0; // seconds or steps left
  int m_iDoubleTime = 0;
  int m_iDoubleRemain = 0;
  tv::TimeOfDay m_tvDoubleStart;
  tv::Sprite *m_pMinuteDigit = nullptr, *m_pTenDigit = nullptr, *m_pUnitDigit = nullptr;
  tv::Sprite *m_pColon = nullptr;
  tv::Sprite *m_pStepTenDigit = nullptr, *m_pStepUnitDigit = nullptr;
  tv::Armature *m_pAlarm = nullptr;
  int m_iTimeMode = 0; // iTime of the stage; non-zero for a time stage
  bool m_bDouble = false;
  bool m_bTimeUpSent = false;

protected:
  ~GameTimer() override;

private:
  void ShowCount();
};

extern GameTimer *g_pGameTimer;
