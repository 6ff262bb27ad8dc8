// The board's touch input and the swap of two gems.
#include <cmath>
#include <utility>

#include "engine/input/Event.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"

namespace {

// Seconds each of the two gems of a swap is given for its move; both get the same value, so
// neither arrives first.
constexpr float kSwapTime = 0.2f;
// A finger that strays less than this from the touch start is still a tap, so a slightly shaky tap
// selects a gem instead of swiping it.
constexpr float kSwipeThreshold = 10;

bool onBoard(int col, int row) {
  return col >= 0 && col < GameLogic::kSide && row >= 0 && row < GameLogic::kSide;
}

// The normal or the highlighted picture of a colour or a five-star; null for other kinds.
const char *highlightFrame(int kind, bool light) {
  // Colour kinds run from 1 to 7 and the tables from 0, so kind 3 takes entry 2: a2.png normally
  // and b2.png when lit.
  static const char *const kNormal[] = {"a0.png", "a1.png", "a2.png", "a3.png", "a4.png", "a5.png", "a6.png"};
  static const char *const kLight[] = {"b0.png", "b1.png", "b2.png", "b3.png", "b4.png", "b5.png", "b6.png"};
  if (kind >= 1 && kind <= 7)
    return (light ? kLight : kNormal)[kind - 1];
  if (kind == 15)
    return light ? "fiveStarLight.png" : "fiveStar.png";
  return nullptr;
}

} // namespace

// The limit is read through a pointer on each call, so a limit that runs out during a touch closes
// the gate at once. A null pointer closes it too. The touch handlers ask again at each stage
// instead of remembering an earlier answer.
bool GameLogic::InputGate() const {
  return !isPuase && !m_bStageOver && !isGemDownPuase && m_bStageRunning && m_pLimitLeft && *m_pLimitLeft > 0;
}

// Empty cells (kind -1) are not refused here, so both callers test for them separately.
bool GameLogic::IsSwapGem(const GemClass *gem) const {
  return gem && gem->m_iType != 20 && !gem->m_bMoving && !gem->m_bEliminate && !gem->m_bChain;
}

void GameLogic::ClearGemState() {
  for (GemClass *gem : m_pGemArray)
    if (gem && gem->m_iType != -1 && gem->m_iType != 0)
      gem->m_bSelected = 0;
}

// The cell is measured from the home of the corner gem and not from its current position, since
// that gem may be moving. Adding 40 before the division lets a touch slightly left of or below
// that home still count for its cell. The result can lie off the board, so callers check it with
// onBoard before using it.
void GameLogic::TouchCell(tv::Touch *touch, int &col, int &row) {
  tv::Vec2 p = convertToWorldSpace(convertToNodeSpace(touch->getLocation()));
  GemClass *first = GemAt(0, 0);
  tv::Vec2 origin = first ? first->m_vHomePos : tv::Vec2();
  // Truncation towards zero: a point up to one cell left of or below the board still maps to 0.
  col = static_cast<int>((p.x - origin.x + 40) / kPitch);
  row = static_cast<int>((p.y - origin.y + 40) / kPitch);
  m_vTouchStart = p;
  m_vTouchCell = {static_cast<float>(col), static_cast<float>(row)};
}

// A touch can do three things here: light a gem or set off a weapon, finish a tap-tap swap, or
// select a gem. TouchCell has to run first because it stores the start point and start cell that
// the gem search below and onTouchMoved rely on.
bool GameLogic::onTouchBegan(tv::Touch *touch, tv::Event *) {
  if (!isPlayerMoving)
    return false;
  int col = 0, row = 0;
  TouchCell(touch, col, row);
  if (onBoard(col, row) && InputGate()) {
    // The highlight of an earlier selection goes with the next touch.
    RestoreHighlights(false);
    GemClass *gem = GemAt(col, row);
    if (!WeaponTouch(col, row)) {
      PlayEffectSound("sound/effect/SE_Change.wav");
      if (const char *light = highlightFrame(gem->m_iType, true); light && gem->m_pGemSprite) {
        gem->m_pGemSprite->setSpriteFrame(light);
        gem->m_bHighlight = true;
      }
    }
    // A four-star is set off by touching it.
    if (gem->m_iType == 13 && gem->m_pGemSprite) {
      // While this flag is set InputGate is closed, so the second gate test below ends the touch
      // and the four-star's tap does not also select a gem.
      isGemDownPuase = true;
      FindFourstart(col, row);
      SerialBombing();
    }
  }
  // Selection also waits for a limit left: a tap-tap swap after the last move would be a free one.
  if (!InputGate())
    return false;

  m_tLastTouch = tv::Clock::timeOfDay();
  ArrowCallback(nullptr);
  GemClass *touched = nullptr;
  // The gem is found by the box it occupies now, not by the computed cell, so the two can disagree
  // when a gem is away from its home. The first gem that fits wins.
  for (GemClass *gem : m_pGemArray) {
    if (gem && gem->m_pGemSprite && gem->m_iType != -1 && gem->getBoundingBox().contains(m_vTouchStart) &&
        IsSwapGem(gem)) {
      touched = gem;
      break;
    }
  }
  if (!touched)
    return true;
  m_bTouchActive = true;
  int c = touched->m_iCol, r = touched->m_iRow;
  // With a gem selected at column 2, row 3, a tap at column 3, row 3 finds it as the left
  // neighbour and swaps the two. Diagonal neighbours are not looked at, and cells beyond the edge
  // come back as null.
  for (GemClass *neighbour : {GemAt(c - 1, r), GemAt(c + 1, r), GemAt(c, r + 1), GemAt(c, r - 1)}) {
    if (neighbour && neighbour->m_bSelected && neighbour->m_iType != 0 && !touched->m_bSelected) {
      if (!neighbour->m_bMoving) {
        ExchangeGem(touched, neighbour, kSwapTime, kSwapTime);
        ClearGemState();
      }
      // The touch is spent even if the neighbour was still moving, and onTouchMoved then ignores
      // it, so one touch cannot both tap-swap and swipe.
      m_bTouchActive = false;
      return true;
    }
  }
  if (!touched->m_bSelected && !touched->m_bMoving) {
    // Clearing first keeps the selection to a single gem, which the neighbour search above depends
    // on.
    ClearGemState();
    touched->m_bSelected = 1;
  }
  return true;
}

void GameLogic::onTouchMoved(tv::Touch *touch, tv::Event *) {
  if (!m_bTouchActive || !InputGate() || m_bSwiped)
    return;
  m_tLastTouch = tv::Clock::timeOfDay();
  ArrowCallback(nullptr);
  tv::Vec2 p = convertToWorldSpace(convertToNodeSpace(touch->getLocation()));
  if (p.distance(m_vTouchStart) < kSwipeThreshold)
    return;
  // Set before the cell and direction are checked, so a swipe that leads nowhere also uses up the
  // touch until onTouchEnded resets the flag.
  m_bSwiped = true;
  int c = static_cast<int>(m_vTouchCell.x), r = static_cast<int>(m_vTouchCell.y);
  // The top strip of the top row converts to row 7: no gem to swipe there.
  if (!onBoard(c, r))
    return;
  float dx = p.x - m_vTouchStart.x, dy = p.y - m_vTouchStart.y;
  float ax = std::fabs(dx), ay = std::fabs(dy);
  // The longer axis decides. A drag of 12 right and 5 down from column 3 targets column 4; from
  // column 6 it does nothing, because the vertical cases need the vertical part to be at least as
  // long. On an exact diagonal the horizontal case is tried first, and at the side edge the
  // vertical one takes over.
  int tc = c, tr = r;
  if (dx >= 0 && ax >= ay && c < 6)
    tc = c + 1;
  else if (dx < 0 && ax >= ay && c >= 1)
    tc = c - 1;
  else if (dy <= 0 && ax <= ay && r >= 1)
    tr = r - 1;
  else if (dy >= 0 && ax <= ay && r <= 5)
    tr = r + 1;
  else
    return;
  GemClass *start = GemAt(c, r), *target = GemAt(tc, tr);
  // The start cell can differ from the gem whose box took the touch, so it is tested too.
  if (target->m_iType != -1 && IsSwapGem(start) && IsSwapGem(target)) {
    ExchangeGem(start, target, kSwapTime, kSwapTime);
    ClearGemState();
  }
}

void GameLogic::onTouchEnded(tv::Touch *, tv::Event *) {
  if (!InputGate())
    return;
  m_tLastTouch = tv::Clock::timeOfDay();
  m_bSwiped = false;
  ArrowCallback(nullptr);
  m_bTouchActive = false;
  // The selected gem of a tap-tap swap stays lit until the next touch.
  RestoreHighlights(true);
}

// With keepSelected, a selected gem keeps its lit picture. The flag is cleared even if the kind
// has no normal picture, as when a lit gem has meanwhile turned into another kind.
void GameLogic::RestoreHighlights(bool keepSelected) {
  for (GemClass *gem : m_pGemArray) {
    if (!gem || !gem->m_bHighlight || (keepSelected && gem->m_bSelected))
      continue;
    if (const char *normal = highlightFrame(gem->m_iType, false); normal && gem->m_pGemSprite)
      gem->m_pGemSprite->setSpriteFrame(normal);
    gem->m_bHighlight = false;
  }
}

// The array is not changed here. The two gems are only linked as partners and sent on their way;
// callback later finds the second gem through that link and exchanges the cells.
void GameLogic::ExchangeGem(GemClass *moved, GemClass *other, float t1, float t2) {
  if (moved->m_iType == 0 || other->m_iType == 0)
    return;
  m_pGemLayer->reorderChild(moved, 2);
  m_pGemLayer->reorderChild(other, 3);
  moved->m_fMoveTime = t1;
  other->m_fMoveTime = t2;
  moved->m_pPartner = other;
  other->m_pPartner = moved;
  // The colour is noted while the pair is being set up, because the five-star takes its target
  // from the gem it is swapped with.
  if (moved->m_iType == 15)
    m_iFiveStarColor = other->m_iType;
  moved->GemMoveToPos(this);
}

// The cells must be exchanged before matching, since IseLiminateGem reads the row and column
// stored in each gem. If neither gem matches, both are sent back and CountMove is not reached, so
// a failed swap costs no step.
void GameLogic::callback(tv::Node *node) {
  GemClass *moved = static_cast<GemClass *>(node), *other = moved->m_pPartner;
  moved->m_bMoving = other->m_bMoving = false;
  SwitchingElements({moved->m_iRow, moved->m_iCol}, {other->m_iRow, other->m_iCol});
  if (moved->m_iType == 15) {
    FiveStarSwap(moved);
    CountMove();
    return;
  }
  m_iLastMoveNum = 0;
  // Both anchors are always tested: either can make the line.
  bool movedMatched = IseLiminateGem(moved, true);
  bool otherMatched = IseLiminateGem(other, true);
  if (!movedMatched && !otherMatched) {
    m_pGemLayer->reorderChild(moved, 2);
    m_pGemLayer->reorderChild(other, 1);
    // The flags were cleared on arrival; setting them again keeps IsSwapGem from accepting either
    // gem during the way back.
    moved->m_bMoving = other->m_bMoving = true;
    moved->BindGemGoBack(this);
    return;
  }
  CountMove();
}

// A step is reported only in stages without a time limit, while the cascade count grows in both
// sorts of stage.
void GameLogic::CountMove() {
  if (gCurrentcheckpoint.iTime == 0)
    Notify(&StageListener::StepUsed);
  ++m_iCascadeNum;
}

// A second exchange of the same pair puts both gems back in the cells they came from. The match
// test passes false, so anything it finds is not credited to a move.
void GameLogic::callback1(tv::Node *node) {
  GemClass *moved = static_cast<GemClass *>(node), *other = moved->m_pPartner;
  m_pGemLayer->reorderChild(moved, 2);
  moved->m_bMoving = other->m_bMoving = false;
  SwitchingElements({moved->m_iRow, moved->m_iCol}, {other->m_iRow, other->m_iCol});
  IseLiminateGem(moved, false);
}

void GameLogic::SwitchingElements(GemPostion a, GemPostion b) {
  // Slots are laid out column by column: with seven gems to a side, column 2, row 1 is slot 15.
  // These are references to the slots, so the last swap changes the array itself.
  GemClass *&first = m_pGemArray[a.col * kSide + a.row];
  GemClass *&second = m_pGemArray[b.col * kSide + b.row];
  if (!first || !second || first->m_iType == 0 || second->m_iType == 0)
    return;
  // Home, row, column and slot must change together, or GemAt would return a gem that believes it
  // stands elsewhere. The moving and selected flags are exchanged as well and so stay with the
  // cell. Node positions are left alone; the running actions take care of those.
  std::swap(first->m_vHomePos, second->m_vHomePos);
  std::swap(first->m_bSelected, second->m_bSelected);
  std::swap(first->m_bMoving, second->m_bMoving);
  std::swap(first->m_iRow, second->m_iRow);
  std::swap(first->m_iCol, second->m_iCol);
  std::swap(first->m_fMoveTime, second->m_fMoveTime);
  std::swap(first, second);
}
