/*
 * Follows a touch from the finger to the start of a swap: which cell it hits, when a move counts
 * as a swipe, how two taps swap, and when input is refused. Touches go through the director's
 * event dispatcher, as they would in play, and the tests then read the state of the gems and of
 * GameLogic. IsMoveEliminate() returning true serves as the sign that the board is still and no
 * swap has begun. The quiet grid keeps matches out of the way, so any movement comes from the
 * touch alone.
 */
#include "tests/game/board/BoardFixture.h"
#include "tests/support/CaseName.h"

namespace {

using BoardInputTest = BoardTest;

TEST_F(BoardInputTest, ATouchBecomesTheCellWhoseBoxItFallsIn) {
  struct Case {
    tv::Vec2 offset; // from the centre of cell (0, 0)
    int col, row;
  };
  // The expected cells follow (offset + 40) / 71, cut to a whole number. 30.9 gives 70.9 / 71, so
  // column 0; 31 gives 71 / 71, so column 1; -112 gives -72 / 71, so column -1.
  const Case cases[] = {
      {{0, 0}, 0, 0},
      {{30.9f, 0}, 0, 0},
      {{31, 0}, 1, 0},
      {{-40, -40}, 0, 0},
      // Truncation towards zero: up to a cell left of the board is still column 0.
      {{-100, 0}, 0, 0},
      {{-112, 0}, -1, 0},
      {{0, 71 * 6 + 30}, 0, 6},
      {{71 * 6 + 31, 0}, 7, 0},
  };
  GameLogic *board = open();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
    tap(centre(0, 0) + c.offset);
    // A touch off the board is recorded as well, with column -1 or 7, so code that uses this cell
    // must check its range before it looks up a gem.
    EXPECT_EQ(board->m_vTouchCell, tv::Vec2(float(c.col), float(c.row)));
    EXPECT_EQ(board->m_vTouchStart, centre(0, 0) + c.offset);
  }
}

// One swipe and the gem it should swap with. PrintTo lets GoogleTest show the case by its name
// instead of as raw bytes.
struct Swipe {
  friend void PrintTo(const Swipe &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  int col, row;     // the start cell
  tv::Vec2 by;      // the finger's move
  int toCol, toRow; // the gem swapped with, or -1 for none
  // "stone" puts a stone and "chain" a chained gem into the cell to the right of the start; an
  // empty text changes nothing.
  const char *setUp = "";
};

class SwipeTest : public BoardTest, public testing::WithParamInterface<Swipe> {};

TEST_P(SwipeTest, ASwipeOfTenPixelsSwapsTowardsTheLongerOffset) {
  const Swipe &s = GetParam();
  open();
  setGrid(quietGrid());
  if (std::string(s.setUp) == "stone")
    put(s.col + 1, s.row, 20);
  if (std::string(s.setUp) == "chain")
    at(s.col + 1, s.row)->SetChain(true);
  GemClass *start = at(s.col, s.row);
  down(centre(s.col, s.row));
  move(centre(s.col, s.row) + s.by);
  if (s.toCol < 0) {
    // No swap may have begun, whether the move was too short, led off the board or met a gem that
    // cannot move.
    EXPECT_TRUE(g_pGameLogic->IsMoveEliminate());
  } else {
    EXPECT_TRUE(start->m_bMoving);
    // Early in a swap the cells still hold their own gems, so the partner is found in the target
    // cell.
    EXPECT_EQ(start->m_pPartner, at(s.toCol, s.toRow));
    EXPECT_TRUE(start->m_pPartner->m_bMoving);
  }
  // One touch gives one swipe at most.
  if (s.by.length() >= 10)
    move(centre(s.col, s.row) - s.by * 3);
  up(centre(s.col, s.row));
  // The extra move goes three times as far the other way. For OffTheRightEdge that points at cell
  // (5, 2), a valid partner, so a count of 0 shows that a refused swipe uses up the touch too. A
  // second swap would raise the count above 2.
  int moving = 0;
  for (GemClass *gem : m_pGemArray)
    moving += gem->m_bMoving;
  EXPECT_EQ(moving, s.toCol < 0 ? 0 : 2);
}

// Ten pixels is the shortest swipe. The diagonal cases measure 7.0711 × √2, just over 10, and have
// equal offsets, where the horizontal direction wins.
INSTANTIATE_TEST_SUITE_P(Directions, SwipeTest,
                         testing::Values(Swipe{"Right", 3, 3, {10, 0}, 4, 3},
                                         Swipe{"JustShort", 3, 3, {9.9f, 0}, -1, -1},
                                         Swipe{"Left", 3, 3, {-10, 1}, 2, 3},
                                         Swipe{"Up", 3, 3, {2, 12}, 3, 4},
                                         Swipe{"Down", 3, 3, {0, -10}, 3, 2},
                                         Swipe{"DiagonalRightGoesRight", 3, 3, {7.0711f, 7.0711f}, 4, 3},
                                         Swipe{"DiagonalLeftGoesLeft", 3, 3, {-7.0711f, 7.0711f}, 2, 3},
                                         Swipe{"OffTheRightEdge", 6, 2, {10, 0}, -1, -1},
                                         Swipe{"OffTheBottom", 2, 0, {0, -10}, -1, -1},
                                         Swipe{"OntoAStone", 3, 3, {10, 0}, -1, -1, "stone"},
                                         Swipe{"OntoAChainedGem", 3, 3, {10, 0}, -1, -1, "chain"}),
                         tv::test::CaseName());

TEST_F(BoardInputTest, AStoneOrAChainedGemCannotBeTheTouchedGem) {
  open();
  setGrid(quietGrid());
  put(3, 3, 20);
  at(1, 1)->SetChain(true);
  for (auto [col, row] : {std::pair{3, 3}, std::pair{1, 1}}) {
    // The touch is refused as soon as the finger goes down, so the 20 px move that follows finds
    // no active touch and swaps nothing.
    down(centre(col, row));
    EXPECT_FALSE(g_pGameLogic->m_bTouchActive);
    move(centre(col, row) + tv::Vec2(20, 0));
    up(centre(col, row) + tv::Vec2(20, 0));
    EXPECT_TRUE(g_pGameLogic->IsMoveEliminate());
    EXPECT_EQ(at(col, row)->m_bSelected, 0);
  }
}

TEST_F(BoardInputTest, TapTapSelectsAndSwapsWithTheSecondGemAsTheMovedOne) {
  // A tap is a touch without a move. The first one selects a gem; the second swaps with it if the
  // two are direct neighbours, and otherwise takes over the selection.
  struct Case {
    const char *name;
    std::vector<std::pair<int, int>> taps;
    int selectedCol, selectedRow; // the selected gem afterwards, -1 for none
    bool swapped;
  };
  const Case cases[] = {
      {"OneTapSelects", {{2, 2}}, 2, 2, false},
      {"NeighbourSwaps", {{2, 2}, {3, 2}}, -1, -1, true},
      {"NeighbourAboveSwaps", {{2, 2}, {2, 3}}, -1, -1, true},
      {"NonNeighbourIsSelectedInstead", {{2, 2}, {4, 2}}, 4, 2, false},
      {"DiagonalIsNoNeighbour", {{2, 2}, {3, 3}}, 3, 3, false},
      {"SecondTapOnTheSameGemKeepsIt", {{2, 2}, {2, 2}}, 2, 2, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    open();
    setGrid(quietGrid());
    for (auto [col, row] : c.taps)
      tap(centre(col, row));
    // Counted over the whole board, so that a mark left behind on a gem that was selected earlier
    // is noticed.
    int selected = 0, lit = 0;
    for (GemClass *gem : m_pGemArray) {
      selected += gem->m_bSelected;
      lit += gem->m_bHighlight;
    }
    // Only the selected gem stays lit once the finger is up.
    if (c.selectedCol >= 0) {
      EXPECT_EQ(selected, 1);
      EXPECT_EQ(at(c.selectedCol, c.selectedRow)->m_bSelected, 1);
      EXPECT_EQ(lit, 1);
      EXPECT_TRUE(at(c.selectedCol, c.selectedRow)->m_bHighlight);
    } else {
      EXPECT_EQ(selected, 0);
      EXPECT_EQ(lit, 0);
    }
    if (c.swapped) {
      GemClass *first = at(c.taps[0].first, c.taps[0].second);
      GemClass *second = at(c.taps[1].first, c.taps[1].second);
      EXPECT_TRUE(first->m_bMoving && second->m_bMoving);
      // The gem tapped last leads the swap, just as the gem under the finger does in a swipe.
      EXPECT_EQ(second->m_pPartner, first);
      // The moved gem is drawn under its partner while they cross.
      EXPECT_EQ(second->getLocalZOrder(), 2);
      EXPECT_EQ(first->getLocalZOrder(), 3);
    } else {
      EXPECT_TRUE(g_pGameLogic->IsMoveEliminate());
    }
    close();
    frame();
  }
}

TEST_F(BoardInputTest, ASwapWithoutALineSlidesBackAndCostsNoStep) {
  open();
  setGrid(quietGrid());
  std::string before = grid();
  GemClass *a = at(3, 3), *b = at(4, 3);
  // Kinds 5 and 1 change places here, and neither makes a line in its new cell.
  swipe(centre(3, 3), {20, 0});
  step(0.25f);
  // Crossed: the cells already hold each other's gem, on the way back.
  EXPECT_EQ(at(4, 3), a);
  EXPECT_TRUE(a->m_bMoving && b->m_bMoving);
  // Each crossing takes a little less than 0.25 s, so by now the way back is finished too.
  step(0.25f);
  EXPECT_EQ(grid(), before);
  // The grid text compares kinds only; the pointers show that the very same gems have returned to
  // their cells.
  EXPECT_EQ(at(3, 3), a);
  EXPECT_EQ(a->getPosition(), centre(3, 3));
  EXPECT_EQ(b->getPosition(), centre(4, 3));
  EXPECT_TRUE(g_pGameLogic->IsMoveEliminate());
  EXPECT_EQ(g_pGameTimer->m_iRemain, 30);
  EXPECT_EQ(g_pGameLogic->m_iMoveEliminateNum, 0);
}

// Each case closes the gate by one condition alone and then tries a swipe that would otherwise
// start a swap. BeforePlay needs no action, since its stage is built but not started.
TEST_F(BoardInputTest, TheInputGateRefusesTouchesUntilPlayStartsAndWhileTheStageIsHeld) {
  struct Case {
    const char *name;
    void (*hold)(GameLogic *);
  };
  const Case cases[] = {
      {"BeforePlay", [](GameLogic *) {}},
      {"Paused", [](GameLogic *) { isPuase = true; }},
      {"SpecialGemsPlaying", [](GameLogic *) { isGemDownPuase = true; }},
      {"StageOver", [](GameLogic *b) { b->m_bStageOver = true; }},
      {"NoStepsLeft", [](GameLogic *) { g_pGameTimer->m_iRemain = 0; }},
      {"PlayerHeld", [](GameLogic *) { isPlayerMoving = false; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GameLogic *board = open(1, std::string(c.name) != "BeforePlay");
    setGrid(quietGrid());
    // Applied after the board is set up and right before the swipe, so the condition acts on the
    // touch and not on the building of the stage.
    c.hold(board);
    swipe(centre(3, 3), {20, 0});
    EXPECT_TRUE(board->IsMoveEliminate());
    EXPECT_EQ(at(3, 3)->m_bSelected, 0);
    // These flags are globals and not part of the stage, so closing it does not put them back.
    // Left set, one could block the swipe of a later case and hide a gate that does not work.
    isPuase = isGemDownPuase = false;
    isPlayerMoving = true;
    close();
    frame();
  }
}

} // namespace
