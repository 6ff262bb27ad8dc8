// A beast's description on its attribute panel: a picture the finger drags up and down in its
// window, springing back to its limits.
#include "game/collection/MagicBeastWord.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include <algorithm>

namespace {

// Shows a picture through a fixed window and moves only its y position. Began stops a running
// spring and notes the finger in m_fLastY, moved adds each step to the picture, and ended springs
// it back. DragLimit only slows the finger, while ReleaseLimit decides where the picture may
// settle; both depend on the card index and the picture's height.
constexpr float kRestY = 32, kRightX = 261;
constexpr float kLowest = -30;

} // namespace

MagicBeastWord *MagicBeastWord::create(int cardIndex) {
  return tv::createAutoreleased<MagicBeastWord>(cardIndex);
}

MagicBeastWord::MagicBeastWord(int cardIndex) : m_iCardIndex(cardIndex) {
  m_pPicture = tv::Sprite::create("huanshou/upgrade/miaoshu/" + std::to_string(cardIndex) + ".png");
  if (!m_pPicture)
    return;
  // Anchored on its right edge, 91% of the way up, so 9% of the picture's height rises above
  // kRestY.
  m_pPicture->setAnchorPoint({1, 0.91f});
  m_pPicture->setPosition(kRightX, kRestY);
  // The window is where the picture rests, so the whole of it shows until it is dragged.
  tv::Rect window(kRightX - kWidth, kRestY - 0.91f * kHeight, kWidth, kHeight);
  tv::DrawNode *stencil = tv::DrawNode::create();
  stencil->drawSolidRect(window.origin, {window.maxX(), window.maxY()}, {1, 1, 1, 1});
  tv::ClippingNode *clip = tv::ClippingNode::create(stencil);
  clip->addChild(m_pPicture);
  addChild(clip);

  tv::EventListenerTouchOneByOne *listener = tv::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](tv::Touch *t, tv::Event *) { return onTouchBegan(t->getLocation()); };
  listener->onTouchMoved = [this](tv::Touch *t, tv::Event *) { onTouchMoved(t->getLocation()); };
  listener->onTouchEnded = [this](tv::Touch *, tv::Event *) { onTouchEnded(); };
  listener->onTouchCancelled = [this](tv::Touch *, tv::Event *) { onTouchEnded(); };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

// Card 0 with a picture 400 high gives 200; above that y, an upward drag slows down.
float MagicBeastWord::DragLimit() const {
  float h = m_pPicture->getContentSize().height;
  switch (m_iCardIndex) {
  case 0:
    return h * 0.5f;
  case 1:
  case 4:
    return h * 0.75f;
  case 2:
    return h * 0.6f;
  case 3:
    return h * 0.7f;
  default:
    return h * 0.6f - 10;
  }
}

// Card 0 at height 400 gives 200 + 32 - 35 = 197, slightly under its drag limit.
float MagicBeastWord::ReleaseLimit() const {
  float h = m_pPicture->getContentSize().height;
  switch (m_iCardIndex) {
  case 0:
    return h * 0.5f + kRestY - 35;
  case 1:
  case 4:
    return h * 0.75f + kRestY - 54;
  case 2:
    return h * 0.6f + kRestY - 42;
  case 3:
    return h * 0.75f + kRestY - 78;
  default:
    return h * 0.5f + kRestY - 10;
  }
}

bool MagicBeastWord::onTouchBegan(tv::Vec2 world) {
  if (!m_pPicture)
    return false;
  tv::Vec2 local = convertToNodeSpace(world);
  // Must stay equal to the clipping window in the constructor: x 11 to 261, y -104.5 to 45.5.
  tv::Rect window(kRightX - kWidth, kRestY - 0.91f * kHeight, kWidth, kHeight);
  if (!window.contains(local))
    return false;
  // A spring still running would go on setting the position against the finger.
  m_pPicture->stopAllActions();
  m_fLastY = world.y;
  return true;
}

void MagicBeastWord::onTouchMoved(tv::Vec2 world) {
  // A world distance is added to a local position, so the picture keeps pace with the finger only
  // while the node is unscaled.
  float dy = world.y - m_fLastY;
  m_fLastY = world.y;
  float y = m_pPicture->getPositionY();
  // Beyond the limits the picture follows the finger reluctantly.
  if (y > DragLimit() && dy > 0)
    dy /= 8;
  else if (y < kLowest && dy < 0)
    dy /= 10;
  m_pPicture->setPositionY(y + dy);
}

void MagicBeastWord::onTouchEnded() {
  float y = m_pPicture->getPositionY();
  // With a limit of 197, y 210 returns to 197 and y -40 to 32. The upper limit is applied last and
  // wins if it is below kRestY.
  float to = std::min(std::max(y, kRestY), ReleaseLimit());
  if (to != y)
    m_pPicture->runAction(tv::MoveTo::create(0.2f, {kRightX, to}));
}
