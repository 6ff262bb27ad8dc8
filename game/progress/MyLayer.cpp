// The connecting overlay a screen shows while it waits for the game service.
#include "game/progress/MyLayer.h"

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/common/ScreenParts.h"

// Dims the window and hangs the spinner and the word on one centred frame, so that clearing the
// layer's children takes them all away and the other word can be shown on a newly built frame.
MyLayer *MyLayer::create() {
  return tv::createAutoreleased<MyLayer>();
}

MyLayer::MyLayer() : tv::LayerColor({0, 0, 0, 128}) {
  setContentSize(tv::Director::shared().getWinSize());
  setName("connect_Layer");
  MakeModal(this);
  tv::Node *frame = addFrame();
  if (!frame)
    return;
  float middle = frame->getContentSize().height / 2;
  if (tv::Sprite *icon = tv::Sprite::create("UI/common/c_connect_icon.png")) {
    icon->setName("connect_Icon");
    icon->setPosition(60, middle);
    // One full turn takes a second and repeats for as long as the icon exists; removing the frame
    // ends it.
    icon->runAction(tv::RepeatForever::create(tv::RotateBy::create(1, 360)));
    frame->addChild(icon);
  }
  if (tv::Sprite *word = tv::Sprite::create("UI/common/c_connect_word.png")) {
    word->setName("connect_Word");
    word->setPosition(150, middle);
    frame->addChild(word);
  }
}

// Gives null when the picture cannot be loaded, and both callers then stop with only the dim layer
// on screen.
tv::Node *MyLayer::addFrame() {
  tv::Sprite *frame = tv::Sprite::create("UI/common/c_connect_frame.png");
  if (!frame)
    return nullptr;
  frame->setName("connect_Frame");
  tv::Director &director = tv::Director::shared();
  tv::Size visible = director.getVisibleSize();
  frame->setPosition(director.getVisibleOrigin() + tv::Vec2(visible.width / 2, visible.height / 2));
  addChild(frame);
  return frame;
}

void MyLayer::MyClear() {
  stopAllActions();
  removeAllChildren();
}

void MyLayer::MyConnetShowWord() {
  // Clearing first keeps a repeated call from stacking one frame on another.
  MyClear();
  tv::Node *frame = addFrame();
  if (!frame)
    return;
  if (tv::Sprite *word = tv::Sprite::create("UI/common/c_synchro_word.png")) {
    word->setName("synchro_Word");
    tv::Size size = frame->getContentSize();
    word->setPosition(size.width / 2, size.height / 2);
    frame->addChild(word);
  }
}
