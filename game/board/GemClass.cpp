// One cell of the board: the moves of its picture (falling, swapping and swapping back), its
// picture and its matched and chained marks.
#include "game/board/GemClass.h"

#include "engine/action/Actions.h"
#include "game/board/GameLogic.h"

GemClass::GemClass(int) {}

// Needs m_pPartner set. Only this gem's sequence ends in the callback, so a partner with a longer
// m_fMoveTime is still moving when it runs. Neither home is changed here, so a second run leads
// back only if the homes were exchanged in between.
void GemClass::RunMoves(GameLogic *layer, void (GameLogic::*done)(tv::Node *)) {
  GemClass *other = m_pPartner;
  runAction(
      tv::Sequence::create({tv::MoveTo::create(m_fMoveTime, other->m_vHomePos),
                            tv::CallFuncN::create([layer, done](tv::Node *gem) { (layer->*done)(gem); })}));
  other->runAction(tv::MoveTo::create(other->m_fMoveTime, m_vHomePos));
}

void GemClass::GemMoveToPos(GameLogic *layer) {
  m_bMoving = true;
  m_pPartner->m_bMoving = true;
  RunMoves(layer, &GameLogic::callback);
}

void GemClass::BindGemGoBack(GameLogic *layer) {
  RunMoves(layer, &GameLogic::callback1);
}

// The old picture goes first, even for null; the gem then keeps its last size.
void GemClass::SetPicture(tv::Sprite *picture) {
  RemovePicture();
  m_pGemSprite = picture;
  if (!picture)
    return;
  setContentSize(picture->getContentSize());
  picture->setPosition(getContentSize().width / 2, getContentSize().height / 2);
  addChild(picture);
}

void GemClass::RemovePicture() {
  if (!m_pGemSprite)
    return;
  m_pGemSprite->removeFromParent();
  m_pGemSprite.reset();
}

// The previous value shifts on every call, changed or not: setting true twice leaves both marks
// true.
void GemClass::SetEliminate(bool eliminate) {
  m_bLastEliminate = m_bEliminate;
  m_bEliminate = eliminate;
}

// Repeated calls are harmless: an overlay is created only when there is none. If its picture fails
// to load, the gem still counts as chained.
void GemClass::SetChain(bool chained) {
  m_bChain = chained;
  if (chained && !m_pChainSprite && (m_pChainSprite = tv::Sprite::create("UI/main/poison.png"))) {
    m_pChainSprite->setPosition(m_pGemSprite
                                    ? m_pGemSprite->getPosition()
                                    : tv::Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(m_pChainSprite, 5);
  } else if (!chained && m_pChainSprite) {
    m_pChainSprite->removeFromParent();
    // A plain pointer that does not keep the sprite alive, so it is cleared once the parent lets
    // go.
    m_pChainSprite = nullptr;
  }
}
