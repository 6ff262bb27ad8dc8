// Whether the player has a move, the idle hint, and the shuffle of a board without one.
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"

namespace {

constexpr int64_t kIdleMs = 8000;
// Partner draws for one cell before it keeps its gem: a board where no partner fits would
// otherwise never finish.
constexpr int kMaxPartnerDraws = 200;
// Shuffles in a row that leave no move before the gems are dealt afresh.
constexpr int kShufflesBeforeRefill = 3;
// Fresh deals tried for one that has a move and no line.
constexpr int kMaxDeals = 200;

int64_t millis(tv::TimeOfDay t) {
  return static_cast<int64_t>(t.seconds) * 1000 + t.microseconds / 1000;
}

bool isColour(int kind) {
  return kind >= 1 && kind <= 7;
}

} // namespace

// --- the scan

bool GameLogic::FindMove(int &col, int &row, int &direction) const {
  // A cell joins a line of kind k when it holds k and is not chained.
  auto joins = [](int c, int r, int k) {
    const GemClass *gem = GemAt(c, r);
    return gem && gem->m_iType == k && !gem->m_bChain;
  };
  // What G can move into: on the board, not chained, not a stone, and a cell a swap can use.
  auto target = [](int c, int r) {
    const GemClass *gem = GemAt(c, r);
    return gem && !gem->m_bChain && gem->m_iType != 20 && gem->m_iType != 0 && gem->m_iType != -1;
  };
  for (int c = 0; c < kSide; ++c) {
    for (int r = 0; r < kSide; ++r) {
      const GemClass *g = GemAt(c, r);
      const int k = g->m_iType;
      // A four-star is set off by a touch; a five-star by a swap onto any neighbour it can
      // move into (one boxed in by chains, stones and holes is no move).
      if (k == 13 || (k == 15 && !g->m_bChain &&
                      (target(c - 1, r) || target(c + 1, r) || target(c, r - 1) || target(c, r + 1)))) {
        col = c, row = r, direction = -1;
        return true;
      }
      // A chained gem cannot be moved at all, and a five-star makes no line.
      if (k == 20 || k == -1 || k == 0 || k == 15 || g->m_bChain)
        continue;
      // Slides: G moves one cell and extends two equal gems beyond the target.
      const int slides[4][3] = {{0, -1, 1}, {0, 1, 0}, {-1, 0, 2}, {1, 0, 3}};
      for (auto [dc, dr, dir] : slides) {
        if (target(c + dc, r + dr) && joins(c + 2 * dc, r + 2 * dr, k) && joins(c + 3 * dc, r + 3 * dr, k)) {
          col = c, row = r, direction = dir;
          return true;
        }
      }
      // Side completions: G moves one cell and lands beside equal gems across the move.
      const int sides[4][3] = {{0, 1, 0}, {0, -1, 1}, {1, 0, 3}, {-1, 0, 2}};
      for (auto [dc, dr, dir] : sides) {
        const int tc = c + dc, tr = r + dr;
        if (!target(tc, tr))
          continue;
        // Across the move: along the row for a vertical move, along the column for a sideways one.
        const int ac = dr != 0 ? 1 : 0, ar = dr != 0 ? 0 : 1;
        int equal = 0;
        for (int s = 1; joins(tc + s * ac, tr + s * ar, k); ++s)
          ++equal;
        for (int s = 1; joins(tc - s * ac, tr - s * ar, k); ++s)
          ++equal;
        if (equal >= 2) {
          col = c, row = r, direction = dir;
          return true;
        }
      }
    }
  }
  return false;
}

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
    scan.found = FindMove(scan.col, scan.row, scan.direction);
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

bool GameLogic::MakesLine(int col, int row, int kind, const GemClass *moved, int movedCol, int movedRow) {
  if (kind == -1 || kind == 0)
    return false;
  // The board as it would be with `moved` at (movedCol, movedRow) and `kind` at (col, row).
  auto kindAt = [&](int c, int r) {
    if (c == col && r == row)
      return kind;
    if (c == movedCol && r == movedRow)
      return moved->m_iType;
    const GemClass *gem = GemAt(c, r);
    return gem ? gem->m_iType : -1;
  };
  auto run = [&](int dc, int dr) {
    int n = 0;
    while (n < kSide && kindAt(col + dc * (n + 1), row + dr * (n + 1)) == kind)
      ++n;
    return n;
  };
  return run(-1, 0) + run(1, 0) >= 2 || run(0, -1) + run(0, 1) >= 2;
}

void GameLogic::ShuffleDeck() {
  ReseedRandom();
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      GemClass *p = GemAt(col, row);
      if (p->m_iType == 0)
        continue; // holes stay
      GemClass *r = nullptr;
      for (int draw = 0; draw < kMaxPartnerDraws && !r; ++draw) {
        const int rr = static_cast<int>(lrand48() % kSide), rc = static_cast<int>(lrand48() % kSide);
        GemClass *candidate = GemAt(rc, rr);
        if (candidate->m_iType == 0)
          continue;
        // Neither gem may make a line where it lands.
        if (candidate != p && (MakesLine(col, row, candidate->m_iType, p, rc, rr) ||
                               MakesLine(rc, rr, p->m_iType, candidate, col, row)))
          continue;
        r = candidate;
      }
      if (!r || r == p)
        continue;
      p->m_pPartner = r;
      r->m_pPartner = p;
      SwitchingElements({p->m_iRow, p->m_iCol}, {r->m_iRow, r->m_iCol});
    }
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
  // Only the ordinary gems are dealt again; obstacles, enemies, holes and chains stay put.
  for (int deal = 0; deal < kMaxDeals; ++deal) {
    ReseedRandom();
    for (int col = 0; col < kSide; ++col) {
      for (int row = 0; row < kSide; ++row) {
        GemClass *gem = GemAt(col, row);
        if (!isColour(gem->m_iType))
          continue;
        int kind = 1;
        for (int draw = 0; draw < 20; ++draw) {
          kind = static_cast<int>(lrand48() % m_iColorNum) + 1;
          if (!MakesLine(col, row, kind, gem, col, row))
            break;
        }
        gem->m_iType = kind;
      }
    }
    int c = 0, r = 0, d = 0;
    bool lineFree = true;
    for (const GemClass *gem : m_pGemArray)
      lineFree = lineFree && !(isColour(gem->m_iType) && MakesLine(gem->m_iCol, gem->m_iRow, gem->m_iType,
                                                                   gem, gem->m_iCol, gem->m_iRow));
    if (lineFree && FindMove(c, r, d))
      return ShowDealtPictures(), true;
  }
  ShowDealtPictures();
  return false;
}

void GameLogic::ShowDealtPictures() {
  for (GemClass *gem : m_pGemArray)
    if (isColour(gem->m_iType))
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
