#pragma once

#include <initializer_list>

#include "engine/base/Ptr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace tv {

// A window-sized layer holding menu items, placed at the window's centre so that
// items at (0, 0) sit in the middle. It takes a touch that begins on an enabled,
// visible item (swallowing it): the item is selected while the finger stays on
// it, and activated when the finger is lifted there. Moving onto another item
// selects that one instead; moving off all items cancels the press. The menu
// takes no touch while it or one of its parents is hidden.
class Menu : public Layer {
public:
  static Menu *create();
  // Null items are skipped.
  static Menu *create(std::initializer_list<MenuItem *> items);
  Menu();

  // The items in child order, `padding` units apart, centred on the
  // menu's origin: left to right at y = 0, or top to bottom at x = 0.
  void alignItemsHorizontallyWithPadding(float padding);
  void alignItemsVerticallyWithPadding(float padding);

  void onExit() override;

private:
  MenuItem *itemAt(Vec2 world) const;
  bool takesTouches() const;

  Ptr<EventListenerTouchOneByOne> listener_;
  Ptr<MenuItem> pressed_;
};

} // namespace tv
