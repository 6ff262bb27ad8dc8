#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

// The goal panel a stage opens with: after the opening dialogue (and a tutorial) it
// shows what the stage asks for, fills the goals of the board's panel, flies away and
// starts play. The board takes no touches while it is up.
class PassCondition : public tv::Layer {
public:
  static PassCondition *create();
  PassCondition();

  // Shows the panel; the opening dialogue or the tutorial calls it when it ends.
  void initPassCondition();
  // Fills one goal picture (the parent of `label`) and its number.
  static void GetStepTask(int kind, int count, tv::ui::Widget *label);
  // The picture of a goal kind (a colour, stone, wood, chain or enemy); empty for no such kind.
  static std::string GoalPicture(int kind);
  // Flies the panel away, 1.5 s after it showed.
  void PassSchedule(float);
  // Removes the panel from the stage and starts play.
  void Scalecallback();

  // Fills the goals of the board's panel alone and starts play: the stage without its
  // opening (see g_bSkipIntro).
  static void StartWithoutIntro();

  tv::ui::Widget *m_pLayout = nullptr; // "UI/task.json"
};
