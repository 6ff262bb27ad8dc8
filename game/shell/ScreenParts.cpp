/*
 * Puts common pieces on nodes the caller passes in and keeps no state of its own. A picture,
 * layout or widget that is missing is left out rather than dereferenced, so a screen still comes
 * up without it; the node being added to must exist.
 */
#include "game/shell/ScreenParts.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"

void MakeModal(tv::Node *layer) {
  tv::EventListenerTouchOneByOne *modal = tv::EventListenerTouchOneByOne::create();
  modal->setSwallowTouches(true);
  // Returning true claims the touch; together with swallowing, that keeps it from the listeners
  // that come after this one.
  modal->onTouchBegan = [](tv::Touch *, tv::Event *) { return true; };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(modal, layer);
}

void AddBackground(tv::Node *layer, const char *picture, int zOrder) {
  tv::Director &director = tv::Director::shared();
  tv::Size visible = director.getVisibleSize();
  if (tv::Sprite *background = tv::Sprite::create(picture)) {
    background->setPosition(director.getVisibleOrigin() + tv::Vec2(visible.width / 2, visible.height / 2));
    layer->addChild(background, zOrder);
  }
}

tv::ui::Widget *AddCentredLayout(tv::Node *parent, const char *file, int zOrder) {
  tv::ui::Widget *root = tv::ui::LayoutReader::load(file);
  if (!root)
    return nullptr;
  tv::Size win = tv::Director::shared().getWinSize();
  root->setPosition((win.width - root->getContentSize().width) / 2,
                    (win.height - root->getContentSize().height) / 2);
  parent->addChild(root, zOrder);
  return root;
}

void ShowPressed(tv::ui::Widget *up, tv::ui::Widget *down, tv::ui::Widget::TouchEventType type) {
  using Type = tv::ui::Widget::TouchEventType;
  // Ended and Canceled both count as let go, so the up picture returns even when the finger leaves
  // the widget.
  bool pressed = type == Type::Began || type == Type::Moved;
  if (up)
    up->setVisible(!pressed);
  if (down)
    down->setVisible(pressed);
}

void SetAtlasText(tv::Node *root, int tag, const std::string &text) {
  // The cast gives null for a missing widget and for one of another type; both leave the screen
  // unchanged.
  if (auto *label = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(root, tag)))
    label->setString(text);
}
