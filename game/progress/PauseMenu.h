#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

// The pause layer over a stage: continue, retry, back to the map, back to the main menu.
// Retry and the main menu cost a stamina point.
class PauseMenu : public tv::Layer {
public:
  static PauseMenu *create();
  PauseMenu();

  // Button handlers; each acts on touch-up.
  void BackCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);  // continue
  void RetryCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type); // the stage again
  void BackStage(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);     // the world map
  void MenuCallback(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);  // the main menu

  tv::ui::Widget *m_pLayout = nullptr; // "UI/menu.json"
};
