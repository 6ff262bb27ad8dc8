// Small pieces every screen is built from: centring, modal layers, backgrounds, layouts,
// pressed looks, release handlers and fading notices.
#include "game/common/ScreenParts.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"

// Returning true from onTouchBegan claims the touch, and swallowing then keeps a claimed touch
// from listeners further down; neither works alone. Scene-graph priority ties the listener's turn
// to the layer's place in the scene, so widgets drawn above it are asked first.
void MakeModal(tv::Node *layer) {
  tv::EventListenerTouchOneByOne *modal = tv::EventListenerTouchOneByOne::create();
  modal->setSwallowTouches(true);
  modal->onTouchBegan = [](tv::Touch *, tv::Event *) { return true; };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(modal, layer);
}

// The origin is added because the visible area need not start at (0, 0): with origin (0, 60) and
// size 960 × 520 the centre is (480, 320).
tv::Vec2 VisibleCentre() {
  tv::Director &director = tv::Director::shared();
  tv::Size size = director.getVisibleSize();
  return director.getVisibleOrigin() + tv::Vec2{size.width / 2, size.height / 2};
}

void AddBackground(tv::Node *layer, const char *picture, int zOrder) {
  // A picture that cannot be loaded leaves the layer without a background and is no error here.
  if (tv::Sprite *background = tv::Sprite::create(picture)) {
    background->setPosition(VisibleCentre());
    layer->addChild(background, zOrder);
  }
}

tv::ui::Widget *AddCentredLayout(tv::Node *parent, const char *file, int zOrder, bool inVisibleArea) {
  tv::ui::Widget *root = tv::ui::LayoutReader::load(file);
  if (!root)
    return nullptr;
  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = inVisibleArea ? director.getVisibleOrigin() : tv::Vec2{};
  tv::Size area = inVisibleArea ? director.getVisibleSize() : director.getWinSize();
  // Half of the space left over goes on each side: a root 600 wide in an area 960 wide starts at x
  // = 180. This places the root's lower left corner, so it centres a root anchored there.
  root->setPosition(origin.x + (area.width - root->getContentSize().width) / 2,
                    origin.y + (area.height - root->getContentSize().height) / 2);
  parent->addChild(root, zOrder);
  return root;
}

void ShowPressed(tv::ui::Widget *up, tv::ui::Widget *down, tv::ui::Widget::TouchEventType type) {
  using Type = tv::ui::Widget::TouchEventType;
  // Any type other than Began and Moved, a cancelled touch included, brings the `up` look back.
  // Either widget may be null.
  bool pressed = type == Type::Began || type == Type::Moved;
  if (up)
    up->setVisible(!pressed);
  if (down)
    down->setVisible(pressed);
}

void SetAtlasText(tv::Node *root, int tag, const std::string &text) {
  // The cast gives null both for a missing widget and for one that is not an atlas label, so both
  // are skipped.
  if (auto *label = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(root, tag)))
    label->setString(text);
}

namespace {
// Both OnRelease overloads end here; `what` only describes the widget in the log.
tv::ui::Widget *bindRelease(tv::ui::Widget *widget, const std::string &what, std::function<void()> handler) {
  if (!widget) {
    tv::log("screen: no widget %s", what.c_str());
    return nullptr;
  }
  // A layout may leave the widget deaf to touches, and then the listener would not be called.
  widget->setTouchEnabled(true);
  // The listener keeps its own copy of `handler`, so whatever that captured by pointer must live
  // as long as the widget can be touched.
  widget->addTouchEventListener([handler](tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
    if (type == tv::ui::Widget::TouchEventType::Ended)
      handler();
  });
  return widget;
}
} // namespace

tv::ui::Widget *OnRelease(tv::Node *root, const std::string &name, std::function<void()> handler) {
  return bindRelease(tv::ui::seekWidgetByName(root, name), '"' + name + '"', std::move(handler));
}

tv::ui::Widget *OnRelease(tv::Node *root, int tag, std::function<void()> handler) {
  return bindRelease(tv::ui::seekWidgetByTag(root, tag), "tagged " + std::to_string(tag), std::move(handler));
}

void ShowFadingNotice(const std::string &picture, float seconds) {
  tv::Scene *scene = tv::Director::shared().getRunningScene();
  tv::Sprite *notice = scene ? tv::Sprite::create(picture) : nullptr;
  if (!notice)
    return;
  tv::Size win = tv::Director::shared().getWinSize();
  notice->setPosition({win.width / 2, win.height / 2});
  notice->setName("notice");
  scene->addChild(notice, 100);
  // With `seconds` = 5 the notice lasts 6 s in all: 1 whole and 5 fading. RemoveSelf comes last
  // and takes it out of the scene, so no caller has to keep track of it.
  notice->runAction(tv::Sequence::create(
      {tv::DelayTime::create(1), tv::FadeOut::create(seconds), tv::RemoveSelf::create()}));
}

void ShowLowGoldNotice() {
  ShowFadingNotice("UI/map/map_diamondlack_icon.png", 5.0f);
}
