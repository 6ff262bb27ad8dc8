// Gravity, refill and the cascades they set off.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/action/Actions.h"
#include "engine/res/TextureCache.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"

namespace {

// Falling gems aim this far above their cell, then settle into it.
constexpr float kLandingLift = 15;
constexpr float kFallCap = 0.2f; // a fall inside the board lasts at most this long

// Free fall over `distance` pixels.
float fallTime(float distance) {
  // Distances downwards are negative, hence the absolute value. A fall of 200 pixels takes
  // sqrt(200 / 5000) = 0.2 s, exactly the cap.
  return std::sqrt(std::fabs(distance) / 5000);
}

} // namespace

void GameLogic::DropGem() {
  if (!IsMoveEliminate() || isGemDownPuase)
    return;
  bool moved = false;
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      GemClass *gem = GemAt(col, row);
      // Shrunk by an effect but not removed by it. A chained gem is never removed by an
      // effect (it loses its chain), so it is never cleaned up either.
      if (gem->m_iType != -1 && !gem->m_bChain && gem->m_pGemSprite && gem->m_pGemSprite->getScale() <= 0.02f)
        DeleteRandomGem({row, col});
      if (gem->m_iType != -1 || row == kSide - 1)
        continue;
      if (const int above = rules::FallSource(ModelBoard(), col, row); above >= 0) {
        GemAt(col, above)->m_fMoveTime = gem->m_fMoveTime = 0.2f;
        SwitchingGem({above, col}, {row, col});
        moved = true;
      }
    }
  }
  if (moved) {
    if (m_iCascadeNum > 2)
      ShowComboBanner();
    if (m_iMatchNum >= 5)
      m_iRating = 1;
    else if (m_iMatchNum == 4)
      m_iRating = 2;
    else if (m_iMatchNum == 3)
      m_iRating = 3;
  }
  m_iMatchNum = 0;
  m_iCascadeNum = 0;
  CreatGem(this);
  StonesDetection();
}

void GameLogic::SetGenerateY(GemClass *gem) {
  float top = 0;
  if (m_pRightPanel)
    top = m_pRightPanel->getPositionY() + m_pRightPanel->getContentSize().height / 2;
  // The start height grows by kPitch per row, so new gems in one column enter spaced out rather
  // than on top of each other.
  gem->m_fGenerateY = top + static_cast<float>(kPitch * gem->m_iRow) + 35 + 20;
}

void GameLogic::FallTo(GemClass *gem, tv::Vec2 above, float t) {
  // Between 0.50 and 0.59 s, so gems do not all settle in step.
  float settle = static_cast<float>(lrand48() % 10 + 50) * 0.01f;
  gem->runAction(
      tv::Sequence::create({tv::MoveTo::create(t, above),
                            tv::EaseElasticOut::create(tv::MoveBy::create(settle, {0, -kLandingLift})),
                            tv::CallFuncN::create([this](tv::Node *node) { Dropcallback(node); })}));
}

void GameLogic::SwitchingGem(GemPostion from, GemPostion to) {
  GemClass *falling = GemAt(from.col, from.row), *empty = GemAt(to.col, to.row);
  falling->m_bMoving = empty->m_bMoving = true;
  // An earlier fall would otherwise keep pulling the node towards its old target.
  falling->stopAllActions();
  empty->stopAllActions();
  ReseedRandom();
  tv::Vec2 fromHome = falling->m_vHomePos, toHome = empty->m_vHomePos;
  // The cap applies to the fall alone and the column's delay is added afterwards: 320 pixels would
  // take about 0.25 s and is cut to 0.2 s.
  float t =
      std::min(fallTime(toHome.y + kLandingLift - falling->getPositionY()), kFallCap) + g_fdelay[from.col];
  FallTo(falling, {toHome.x, toHome.y + kLandingLift}, t);
  // The empty node is invisible; it only has to end up out of the way.
  FallTo(empty, {fromHome.x, toHome.y + kLandingLift}, t);
  SwitchingElements(from, to);
}

void GameLogic::CreatGem(tv::Node *) {
  // A still, full board (most frames) has nothing to refill and draws nothing.
  bool anyEmpty = false;
  for (int col = 0; col < kSide && !anyEmpty; ++col)
    anyEmpty = GemAt(col, kSide - 1)->m_iType == -1;
  if (!anyEmpty)
    return;
  ReseedRandom();
  const rules::Refill refill{m_iColorNum, m_bHasWood, m_bHasStone,
                             gCurrentcheckpoint.iEnemyType == rules::kRoamingEnemy};
  for (int col = 0; col < kSide; ++col) {
    if (GemAt(col, kSide - 1)->m_iType != -1)
      continue;
    for (int row = kSide - rules::EmptyAtTop(ModelBoard(), col); row < kSide; ++row) {
      GemClass *gem = GemAt(col, row);
      SetGenerateY(gem);
      gem->setScale(1.0f);
      const int kind = rules::RefillKind(ModelBoard(), refill);
      if (kind == rules::kWoodBlock)
        ++m_iWoodNum;
      else if (kind == rules::kStone)
        ++m_iStoneNum;
      else if (kind == rules::kRoamingEnemy)
        ++m_iEnemyNum26;
      gem->m_bSelected = 0;
      gem->SetEliminate(false);
      gem->m_bMoving = true;
      SetGemKind(gem, kind);
      tv::Vec2 home = gem->m_vHomePos;
      gem->setPosition(home.x, gem->m_fGenerateY);
      gem->stopAllActions();
      float t = fallTime(home.y + kLandingLift - gem->m_fGenerateY) + g_fdelay[col];
      FallTo(gem, {home.x, home.y + kLandingLift}, t);
    }
  }
}

void GameLogic::Dropcallback(tv::Node *node) {
  GemClass *gem = static_cast<GemClass *>(node);
  // Cleared before the match check, so the landed gem no longer counts as moving.
  gem->m_bMoving = false;
  IseLiminateGem(gem, false);
}

void GameLogic::ShowComboBanner() {
  tv::Sprite *banner = tv::Sprite::create("UI/Countdown/main_combo_icon.png");
  if (!banner)
    return;
  tv::Rect root = m_pPanelRoot ? m_pPanelRoot->getBoundingBox() : tv::Rect();
  banner->setPosition(root.midX(), root.midY());
  addChild(banner, 5);
  if (tv::Texture2D *strip = tv::TextureCache::shared().addImage("UI/Countdown/num.png")) {
    // Ten digits stacked in one strip, 0 at the top.
    float w = static_cast<float>(strip->pixelsWide()), h = static_cast<float>(strip->pixelsHigh()) / 10;
    std::string digits = std::to_string(m_iCascadeNum);
    for (size_t i = 0; i < digits.size(); ++i) {
      // Each digit picks its slice of the strip: with slices 50 pixels high, a 3 starts at 150.
      int d = digits[i] - '0';
      if (tv::Sprite *digit = tv::Sprite::createWithTexture(strip, tv::Rect(0, d * h, w, h))) {
        digit->setPosition(static_cast<float>(i) * (w - 20) + 226, banner->getContentSize().height / 2);
        banner->addChild(digit, 5);
      }
    }
  }
  banner->setScale(2.0f);
  banner->runAction(tv::Sequence::create(
      {tv::ScaleTo::create(0.1f, 1.0f), tv::DelayTime::create(0.5f), tv::RemoveSelf::create()}));
}
