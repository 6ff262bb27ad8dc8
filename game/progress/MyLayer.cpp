#include "game/progress/MyLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/shell/ScreenParts.h"

namespace {
tv::Sprite *picture(const char *file) {
  tv::Sprite *sprite = tv::Sprite::create(file);
  return sprite ? sprite : tv::Sprite::create();
}
} // namespace

MyLayer *MyLayer::create() {
  return tv::createAutoreleased<MyLayer>();
}

MyLayer::MyLayer() : tv::LayerColor({0, 0, 0, 128}) {
  tv::Size win = tv::Director::shared().getWinSize();
  setContentSize(win);
  tv::Sprite *frame = picture("UI/common/c_connect_frame.png");
  frame->setPosition({win.width / 2, win.height / 2});
  addChild(frame);
  float middle = frame->getContentSize().height / 2;
  tv::Sprite *icon = picture("UI/common/c_connect_icon.png");
  icon->setPosition({60, middle});
  icon->runAction(tv::RepeatForever::create(tv::RotateBy::create(1, 360)));
  frame->addChild(icon);
  tv::Sprite *word = picture("UI/common/c_connect_word.png");
  word->setPosition({150, middle});
  frame->addChild(word);

  MakeModal(this);
}

void MyLayer::MyClear() {
  stopAllActions();
  removeAllChildren();
}

void MyLayer::MyConnetShowWord() {
  MyClear();
  tv::Size win = tv::Director::shared().getWinSize();
  tv::Sprite *frame = picture("UI/common/c_connect_frame.png");
  frame->setPosition({win.width / 2, win.height / 2});
  addChild(frame);
  tv::Sprite *word = picture("UI/common/c_synchro_word.png");
  word->setPosition({frame->getContentSize().width / 2, frame->getContentSize().height / 2});
  frame->addChild(word);
}
