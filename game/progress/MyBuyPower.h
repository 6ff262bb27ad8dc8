#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

// The dialog that sells stamina for gold: one point for 10, five for 50. It is opened on
// the world map (tag 28), the stage (29) or the results (30); m_ibuyItemIndex says which.
class MyBuyPower : public tv::Layer {
public:
  static MyBuyPower *create();
  MyBuyPower();

  void LeftButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);  // one point
  void RightButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type); // five points
  void CloseButton(tv::ui::Widget *sender, tv::ui::Widget::TouchEventType type);

private:
  void buy(bool five);
  // Removes the dialog from where it was opened.
  void close();
};
