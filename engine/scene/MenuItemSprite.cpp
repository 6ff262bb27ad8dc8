/*
 * Shows one of up to three child pictures according to the item's enabled and selected state. The
 * constructor parents the pictures and sizes the item. The state overrides call the base class
 * first and then showState, which reads the state back and sets each picture's visibility.
 */
#include "engine/scene/MenuItemSprite.h"

namespace tv {

MenuItemSprite *MenuItemSprite::create(Node *normal, Node *selected, Callback callback) {
  return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite *MenuItemSprite::create(Node *normal, Node *selected, Node *disabled, Callback callback) {
  if (!normal)
    return nullptr;
  return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

MenuItemSprite::MenuItemSprite(Node *normal, Node *selected, Node *disabled, Callback callback)
    : MenuItem(std::move(callback)), normal_(normal), selected_(selected), disabled_(disabled) {
  addImage(normal);
  addImage(selected);
  addImage(disabled);
  // Needs a normal picture; create returns null before getting here without one.
  setContentSize(normal_->getContentSize());
  showState();
}

void MenuItemSprite::addImage(Node *image) {
  if (!image)
    return;
  image->setAnchorPoint({0, 0});
  image->setPosition(0, 0);
  addChild(image);
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  showState();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  showState();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  showState();
}

void MenuItemSprite::showState() {
  Node *shown = normal_.get();
  // A disabled item without a disabled picture falls back to the normal one, even while selected.
  if (!isEnabled() && disabled_)
    shown = disabled_.get();
  else if (isEnabled() && isSelected() && selected_)
    shown = selected_.get();
  for (Node *image : {normal_.get(), selected_.get(), disabled_.get()})
    if (image)
      image->setVisible(image == shown);
}

} // namespace tv
