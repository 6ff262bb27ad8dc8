#pragma once

#include "engine/base/Ptr.h"
#include "engine/scene/MenuItem.h"

namespace tv {

// A menu item drawn with pictures: the normal one, the selected one while
// pressed and the disabled one while disabled; a missing selected or disabled
// picture shows the normal one instead. The pictures are children laid at the
// item's origin; the item takes the normal picture's size.
class MenuItemSprite : public MenuItem {
public:
  // Null without a normal picture.
  static MenuItemSprite *create(Node *normal, Node *selected, Callback callback);
  static MenuItemSprite *create(Node *normal, Node *selected, Node *disabled, Callback callback);
  MenuItemSprite(Node *normal, Node *selected, Node *disabled, Callback callback);

  Node *getNormalImage() const { return normal_.get(); }
  Node *getSelectedImage() const { return selected_.get(); }
  Node *getDisabledImage() const { return disabled_.get(); }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

private:
  void addImage(Node *image);
  void showState();

  // Held as well as parented, so removing the children leaves nothing dangling.
  Ptr<Node> normal_;
  Ptr<Node> selected_;
  Ptr<Node> disabled_;
};

} // namespace tv
