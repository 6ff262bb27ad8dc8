#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

// The left-hand HUD of a stage: stage number, limit bar, character, weapon and
// bullets, goals. Holds the timer and the dialogues as children.
class GameMenu : public tv::Layer {
public:
  static GameMenu *create();
  GameMenu();

  // Refreshes the goal numbers after an elimination in a step stage.
  void UpDateTask();
  // Redraws the limit bar for `amount` seconds or steps and hides `mark` (may be null).
  void StateTimer(float amount, tv::Sprite *mark);

protected:
  ~GameMenu() override;

private:
  void LoadMenu();
};

extern GameMenu *g_pGameMenu;
