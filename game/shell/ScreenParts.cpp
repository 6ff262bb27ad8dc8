#include "game/shell/ScreenParts.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"

tv::ui::Widget *LoadCentredLayout(const std::string &file, bool inVisibleArea) {
  tv::ui::Widget *root = tv::ui::LayoutReader::load(file);
  if (!root)
    return nullptr;
  tv::Director &director = tv::Director::shared();
  tv::Vec2 origin = inVisibleArea ? director.getVisibleOrigin() : tv::Vec2{};
  tv::Size area = inVisibleArea ? director.getVisibleSize() : director.getWinSize();
  tv::Size box = root->getContentSize();
  tv::Vec2 anchor = root->getAnchorPoint();
  root->setPosition({origin.x + area.width / 2 + (anchor.x - 0.5f) * box.width,
                     origin.y + area.height / 2 + (anchor.y - 0.5f) * box.height});
  return root;
}

void SwallowAllTouches(tv::Node *layer) {
  tv::EventListenerTouchOneByOne *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](tv::Touch *, tv::Event *) { return true; };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
}

namespace {
tv::ui::Widget *bindRelease(tv::ui::Widget *widget, const std::string &what, std::function<void()> handler) {
  if (!widget) {
    tv::log("screen: no widget %s", what.c_str());
    return nullptr;
  }
  widget->setTouchEnabled(true);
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
  notice->runAction(tv::Sequence::create({tv::FadeOut::create(seconds), tv::RemoveSelf::create()}));
}
