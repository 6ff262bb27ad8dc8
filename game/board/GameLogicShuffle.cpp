// Whether the player has a move, the idle hint, and the shuffle of a board without one.
#include <array>
#include <climits>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"

namespace {

constexpr int64_t kIdleMs = 8000;
// Shuffles in a row that leave no move before the gems are dealt afresh.
constexpr int kShufflesBeforeRefill = 3;

int64_t millis(tv::TimeOfDay t) {
  return static_cast<int64_t>(t.seconds) * 1000 + t.microseconds / 1000;
}

} // namespace

// --- the scan

int GameLogic::FullScreenJudgment() {
  if (!GemAt(0, 0))
    return 0;
  std::array<int, kSide * kSide> cells;
  for (int i = 0; i < kSide * kSide; ++i)
    cells[i] = m_pGemArray[i] ? m_pGemArray[i]->m_iType * 2 + (m_pGemArray[i]->m_bChain ? 1 : 0) : INT_MIN;
  MoveScan &scan = m_MoveScan;
  if (!scan.made || cells != scan.cells) {
    scan.made = true;
    scan.cells = cells;
    scan.found = rules::FindMove(ModelBoard(), scan.col, scan.row, scan.direction);
  }
  if (!scan.found)
    return 0;
  const int col = scan.col, row = scan.row, direction = scan.direction;
  // A hint is for a player who could make the move: none once the stage is over or while paused.
  if (direction >= 0 && InputGate() && millis(tv::Clock::timeOfDay()) - millis(m_tLastTouch) >= kIdleMs)
    LoadArrow(GemAt(col, row)->m_vHomePos, direction);
  return 1;
}

void GameLogic::LoadArrow(tv::Vec2 at, int direction) {
  if (m_pArrowUp || m_pArrowDown)
    return;
  tv::Sprite *up = tv::Sprite::create("UI/common/jiantouup.png");
  tv::Sprite *down = tv::Sprite::create("UI/common/jiantoudown.png");
  if (!up || !down)
    return;
  const bool sideways = direction >= 2;
  const float side = direction == 1 || direction == 2 ? -35.0f : 35.0f;
  if (sideways) {
    up->setPosition(at.x + side, at.y + 10);
    down->setPosition(at.x + side, at.y - 10);
    up->setRotation(90);
    down->setRotation(90);
  } else {
    up->setPosition(at.x - 10, at.y + side);
    down->setPosition(at.x + 10, at.y + side);
  }
  up->setName("jiantouup");
  down->setName("jiantoudown");
  addChild(up, 7);
  addChild(down, 7);
  m_pArrowUp = up;
  m_pArrowDown = down;
  // The up arrow bobs up (or left), the down arrow down (or right), and back.
  const tv::Vec2 bob = sideways ? tv::Vec2(-10, 0) : tv::Vec2(0, 10);
  up->runAction(
      tv::Sequence::create({tv::MoveBy::create(0.5f, bob), tv::MoveBy::create(0.5f, bob * -1.0f),
                            tv::CallFuncN::create([this](tv::Node *node) { ArrowCallback(node); })}));
  down->runAction(
      tv::Sequence::create({tv::MoveBy::create(0.5f, bob * -1.0f), tv::MoveBy::create(0.5f, bob)}));
}

// --- the shuffle

void GameLogic::ShuffleDeck() {
  ReseedRandom();
  rules::Board cells = ModelBoard();
  for (auto [a, b] : rules::ShuffleSwaps(cells)) {
    GemClass *first = GemAt(a.col, a.row), *second = GemAt(b.col, b.row);
    first->m_pPartner = second;
    second->m_pPartner = first;
    SwitchingElements(a, b);
  }
  Swirl();
}

void GameLogic::Swirl() {
  const tv::Vec2 centre = GemAt(3, 3)->m_vHomePos;
  const float toRadians = 3.14f / 180;
  for (GemClass *gem : m_pGemArray) {
    if (gem->m_iType == 0)
      continue;
    gem->m_bMoving = true;
    m_pGemLayer->reorderChild(gem, 2);
    gem->stopAllActions();
    const tv::Vec2 start = gem->getPosition(), home = gem->m_vHomePos;
    tv::Vec2 from = start - centre;
    float r = from.length();
    float angle = r > 0 ? std::atan2(from.y, from.x) / toRadians : 0;
    if (r <= 0)
      r = 100.41f;
    const float shrink = std::fabs(5.578f + (std::max(std::fabs(from.x), std::fabs(from.y)) - 100.41f) / 20);
    std::vector<tv::Vec2> path{{0, 0}};
    for (int i = 0; i < 18; ++i) {
      angle += 1800 / r;
      r = std::max(r - shrink, 10.0f);
      path.push_back(centre + tv::Vec2(r * std::cos(angle * toRadians), r * std::sin(angle * toRadians)) -
                     start);
    }
    // Then radius and angle blend towards the new home.
    const tv::Vec2 to = home - centre;
    const float endR = to.length(), endAngle = std::atan2(to.y, to.x) / toRadians;
    float turn = std::fmod(endAngle - angle, 360.0f);
    if (turn < 0)
      turn += 360;
    const float r0 = r, a0 = angle;
    for (int i = 1; i <= 16; ++i) {
      const float t = static_cast<float>(i) / 16;
      const float ri = r0 + (endR - r0) * t, ai = a0 + turn * t;
      path.push_back(centre + tv::Vec2(ri * std::cos(ai * toRadians), ri * std::sin(ai * toRadians)) - start);
    }
    gem->runAction(
        tv::Sequence::create({tv::CatmullRomBy::create(1.0f, path),
                              tv::CallFuncN::create([this](tv::Node *node) { RuffleCallback(node); })}));
  }
}

void GameLogic::RuffleCallback(tv::Node *node) {
  GemClass *gem = static_cast<GemClass *>(node);
  gem->runAction(tv::Sequence::create(
      {tv::EaseExponentialOut::create(tv::MoveTo::create(1.2f, gem->m_vHomePos)),
       tv::CallFuncN::create([this](tv::Node *landed) { RearrangeEndCallback(landed); })}));
}

void GameLogic::RearrangeEndCallback(tv::Node *node) {
  GemClass *gem = static_cast<GemClass *>(node);
  m_pGemLayer->reorderChild(gem, 2);
  gem->m_bMoving = false;
}

bool GameLogic::DealAfresh() {
  rules::Board cells = ModelBoard();
  const bool dealt = rules::DealAfresh(cells, m_iColorNum, ReseedRandom);
  for (int i = 0; i < kSide * kSide; ++i)
    m_pGemArray[i]->m_iType = cells.cells[i].kind;
  ShowDealtPictures();
  return dealt;
}

void GameLogic::ShowDealtPictures() {
  for (GemClass *gem : m_pGemArray)
    if (rules::IsColour(gem->m_iType))
      SetGemKind(gem, gem->m_iType);
}

void GameLogic::RearrangeIfStuck() {
  if (FullScreenJudgment()) {
    m_iShufflesInARow = 0;
    m_bNoMovePossible = false;
    return;
  }
  // Only a board at rest: one frozen by a special gem or waiting for a strike still has empty cells to come.
  if (!IsAtRest() || m_bNoMovePossible)
    return;
  ClearGemState();
  if (m_iShufflesInARow >= kShufflesBeforeRefill) {
    // Shuffling has not found a move: deal the ordinary gems afresh, into a board that has one.
    if (!DealAfresh()) {
      tv::log("GameLogic: no deal of %d colours gives this board a move; it stays as it is", m_iColorNum);
      m_bNoMovePossible = true;
      return;
    }
    m_iShufflesInARow = 0;
    Swirl();
    return;
  }
  ++m_iShufflesInARow;
  ShuffleDeck();
}
