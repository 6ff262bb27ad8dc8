/*
 * Turns a single touch into selecting and activating one of the menu's items, and lays the items
 * out in a row or a column. The constructor registers a touch listener whose handlers share
 * pressed_, the item currently held; itemAt does the hit test for a touch's start and moves.
 * Children that are not menu items are ignored by both the hit test and the layout.
 */
#include "engine/scene/Menu.h"

#include "engine/director/Director.h"

namespace tv {

namespace {

template <class Visit> void forEachItem(const Menu &menu, Visit visit) {
  for (Node *child : menu.getChildren())
    if (auto *item = dynamic_cast<MenuItem *>(child))
      visit(item);
}

} // namespace

Menu *Menu::create() {
  return createAutoreleased<Menu>();
}

Menu *Menu::create(std::initializer_list<MenuItem *> items) {
  Menu *menu = create();
  for (MenuItem *item : items)
    menu->addChild(item);
  return menu;
}

Menu::Menu() : listener_(EventListenerTouchOneByOne::create()) {
  Size window = Director::shared().getWinSize();
  setPosition(window.width / 2, window.height / 2);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);

  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch *touch, Event *) {
    // A press already held refuses a second finger; returning false leaves that touch unclaimed.
    if (pressed_ || !takesTouches())
      return false;
    pressed_ = itemAt(touch->getLocation());
    if (!pressed_)
      return false;
    pressed_->selected();
    return true;
  };
  listener_->onTouchMoved = [this](Touch *touch, Event *) {
    MenuItem *now = itemAt(touch->getLocation());
    if (now == pressed_.get())
      return;
    if (pressed_)
      pressed_->unselected();
    pressed_ = now;
    if (pressed_)
      pressed_->selected();
  };
  listener_->onTouchEnded = [this](Touch *, Event *) {
    // The callback may remove the item; the dispatcher keeps the menu meanwhile.
    Ptr<MenuItem> item = std::move(pressed_);
    // An item taken out of the menu during the press is not activated.
    if (item && item->getParent() == this) {
      item->unselected();
      item->activate();
    }
  };
  listener_->onTouchCancelled = [this](Touch *, Event *) {
    if (Ptr<MenuItem> item = std::move(pressed_))
      item->unselected();
  };
  // Registered only here, while Node::cleanup drops the listeners; a menu meant to be added again
  // must be removed without cleanup.
  Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

bool Menu::takesTouches() const {
  for (const Node *node = this; node; node = node->getParent())
    if (!node->isVisible())
      return false;
  return true;
}

// The touch is brought into the item's own space, so its scale and rotation are already undone and
// the unscaled content size is the right box. Where items overlap, the earliest in the child list
// wins.
MenuItem *Menu::itemAt(Vec2 world) const {
  MenuItem *found = nullptr;
  forEachItem(*this, [&](MenuItem *item) {
    if (found || !item->isVisible() || !item->isEnabled())
      return;
    Size size = item->getContentSize();
    if (Rect(0, 0, size.width, size.height).contains(item->convertToNodeSpace(world)))
      found = item;
  });
  return found;
}

// Starting at -padding cancels the padding after the last item. Widths 100 and 60 with padding 10
// give 170, so x starts at -85 and the centres land at -35 and 55. Hidden items keep their place,
// and centring relies on the items' middle anchor.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
  float width = -padding;
  forEachItem(*this,
              [&](MenuItem *item) { width += item->getContentSize().width * item->getScaleX() + padding; });
  float x = -width / 2;
  forEachItem(*this, [&](MenuItem *item) {
    float w = item->getContentSize().width * item->getScaleX();
    item->setPosition(x + w / 2, 0);
    x += w + padding;
  });
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  float height = -padding;
  forEachItem(*this,
              [&](MenuItem *item) { height += item->getContentSize().height * item->getScaleY() + padding; });
  float y = height / 2;
  forEachItem(*this, [&](MenuItem *item) {
    float h = item->getContentSize().height * item->getScaleY();
    item->setPosition(0, y - h / 2);
    y -= h + padding;
  });
}

// Ends a press still held when the menu leaves the running tree, so the item does not stay
// selected.
void Menu::onExit() {
  if (Ptr<MenuItem> item = std::move(pressed_))
    item->unselected();
  Layer::onExit();
}

} // namespace tv
