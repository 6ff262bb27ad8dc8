/*
 * Checks which gems form a line or a cross around an anchor gem and what the match brings: a
 * special gem, spirit energy, points and a popup. The tests skip the swipe and call
 * IseLiminateGem() on the anchor directly, so one shape can be judged without a swap around it. A
 * table of shapes goes through two tests: one reads the marks and counters right after the call,
 * the other lets the removal run and reads the booked score and what is left on the board. The
 * tests after the table cover a line cut by a five-star, the popup's values, and the limits of
 * score and gauge.
 */
#include <utility>
#include <vector>

#include "tests/game/board/BoardFixture.h"
#include "tests/support/CaseName.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// A board to build and the result to expect. The defaults describe a plain match without extras,
// so a case names only what differs. The cases use designated initialisers, which have to follow
// the order of these fields, so moving a field means reordering the cases as well.
struct Shape {
  friend void PrintTo(const Shape &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  Cells cells; // set to kind `kind` on a board where nothing else matches
  std::pair<int, int> anchor;
  // Kind 6 is missing from the quiet grid, so a line cannot grow by accident through a neighbour
  // of the same colour.
  int kind = 6;
  Cells chained = {};
  // Gems that count as already being removed before the match is looked for.
  Cells marked = {};
  // expected
  bool matched = true;
  int special = 0;  // what the anchor becomes: 1 four-star, 3 five-star
  int reiki = 0;    // spirit energy credited
  // In each matching case the stage score equals removed × perGem: four gems at 150 give 600, six
  // at 250 give 1500.
  int perGem = 100; // points of each matched gem
  int removed = 0;  // gems marked for removal
  int lastMove = 0; // gems of a straight line of 4 or more, for a player's swap
  // The length of a straight line. For the L and the T it is 4: the two arms of two gems without
  // the anchor they share.
  int cgNum = 0;
  int score = 0; // the stage score once the gems are gone
};

// Cells of row 3 with both ends included: row3(2, 4) gives (2, 3), (3, 3) and (4, 3). If from is
// greater than to, the list is empty.
Cells row3(int from, int to) {
  Cells cells;
  for (int c = from; c <= to; ++c)
    cells.push_back({c, 3});
  return cells;
}

// The same for column 3, so column3(4, 5) is the arm that stands on an anchor at (3, 3).
Cells column3(int from, int to) {
  Cells cells;
  for (int r = from; r <= to; ++r)
    cells.push_back({3, r});
  return cells;
}

// Puts two arms together. Duplicates are not removed, so the crosses leave the shared cell out of
// the column part.
Cells join(Cells a, const Cells &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MatchShapeTest : public BoardTest, public testing::WithParamInterface<Shape> {
protected:
  // Opens a stage, lays the shape on the quiet grid and returns the anchor. No match is looked for
  // yet; the test makes that call itself. Chains and marks are added after the kinds, on the gems
  // that are then in the cells.
  GemClass *build(const Shape &s) {
    open();
    setGrid(quietGrid());
    for (auto [c, r] : s.cells)
      put(c, r, s.kind);
    for (auto [c, r] : s.chained)
      at(c, r)->SetChain(true);
    // The flag is set directly, without the removal that normally goes with it, so the gem stays
    // in its cell and only looks as if it were on its way out.
    for (auto [c, r] : s.marked)
      at(c, r)->m_bEliminate = true;
    return at(s.anchor.first, s.anchor.second);
  }
};

TEST_P(MatchShapeTest, TheShapeDecidesTheSpecialGemTheSpiritEnergyAndThePoints) {
  const Shape &s = GetParam();
  GemClass *anchor = build(s);
  GameLogic *board = g_pGameLogic;
  // Read before the match, because the energy gained is measured by how far the gauge has risen: 9
  // px for each unit, so 18 px for a line of four.
  float gauge = board->m_pReikiBar->getPositionY();
  // Starts below zero by the gems that build() marked, so only marks made by the match count: in
  // MarkedGemCutsTheLine, -1 plus the one old mark gives 0.
  int removed = -static_cast<int>(s.marked.size());
  EXPECT_EQ(board->IseLiminateGem(anchor, true), s.matched);
  EXPECT_EQ(anchor->m_iSpecial, s.special);
  EXPECT_FLOAT_EQ(board->m_pReikiBar->getPositionY() - gauge, 9.0f * s.reiki);
  EXPECT_EQ(board->m_iLastMoveNum, s.lastMove);
  EXPECT_EQ(board->cg_num, s.cgNum);
  EXPECT_EQ(board->m_iMatchNum, s.matched ? 1 : 0);
  for (GemClass *gem : m_pGemArray) {
    // An anchor that is to become a special gem is still marked and of its old kind at this
    // moment, so a line of four counts four gems. Its new kind shows only after the removal, as
    // the next test checks.
    if (gem->m_bEliminate && gem->m_iType == s.kind) {
      ++removed;
      // Without a match the only marked gem is one that build() marked, and it has been given no
      // points.
      if (s.matched) {
        EXPECT_EQ(gem->m_iScore, s.perGem);
      }
    }
  }
  EXPECT_EQ(removed, s.removed);
}

TEST_P(MatchShapeTest, TheRemovedGemsBookTheirPointsAndTheAnchorStaysAsTheSpecialGem) {
  const Shape &s = GetParam();
  GemClass *anchor = build(s);
  // The same shapes with false as the second argument; here the frames that follow matter, not the
  // counters.
  ASSERT_EQ(g_pGameLogic->IseLiminateGem(anchor, false), s.matched);
  step(0.65f); // the removal animation lasts 0.6 s; nothing new has landed yet
  EXPECT_EQ(g_pGameLogic->m_iStageScore, s.score);
  // A matched chained anchor takes its chain with it; the refill brings none.
  int chained = 0;
  // In ChainedGemCutsTheLine the one chain must still be there; in ChainedAnchorStillMatches the
  // count must be 0.
  for (GemClass *gem : m_pGemArray)
    chained += gem->m_bChain;
  EXPECT_EQ(chained, s.matched ? 0 : static_cast<int>(s.chained.size()));
  // An emptied anchor is refilled at once; a special gem stays where it fell.
  if (s.special) {
    // Kind 13 is the four-star and 15 the five-star; the table uses only 1 and 3 as special
    // values, so two outcomes are enough.
    EXPECT_EQ(anchor->m_iType, s.special == 1 ? 13 : 15);
    // Stops the test here if there is no sprite, as the next line reads through the pointer.
    ASSERT_TRUE(anchor->m_pGemSprite);
    EXPECT_EQ(anchor->m_pGemSprite->getScale(), 1.0f);
    // The mark has to be gone again, or the new special gem would look like one being removed and
    // would cut the next line, as a marked gem does.
    EXPECT_FALSE(anchor->m_bEliminate);
    EXPECT_TRUE(anchor->m_bLastEliminate);
  }
}

// Every shape goes through both tests above. In the cases that fail, the blocked cell leaves too
// few gems on the anchor's side: MarkedGemCutsTheLine has 6s in columns 0 to 4, but with (2, 3)
// marked the anchor at column 3 reaches only column 4. That makes two gems, one short of a line.
INSTANTIATE_TEST_SUITE_P(Shapes, MatchShapeTest,
                         testing::Values(Shape{.name = "ThreeFromTheMiddle",
                                               .cells = row3(2, 4),
                                               .anchor = {3, 3},
                                               .removed = 3,
                                               .cgNum = 3,
                                               .score = 300},
                                         Shape{.name = "ThreeFromAnEnd",
                                               .cells = row3(2, 4),
                                               .anchor = {2, 3},
                                               .removed = 3,
                                               .cgNum = 3,
                                               .score = 300},
                                         Shape{.name = "ThreeInAColumn",
                                               .cells = column3(1, 3),
                                               .anchor = {3, 1},
                                               .removed = 3,
                                               .cgNum = 3,
                                               .score = 300},
                                         Shape{.name = "Four",
                                               .cells = row3(1, 4),
                                               .anchor = {3, 3},
                                               .special = 1,
                                               .reiki = 2,
                                               .perGem = 150,
                                               .removed = 4,
                                               .lastMove = 4,
                                               .cgNum = 4,
                                               .score = 600},
                                         Shape{.name = "FiveInAColumn",
                                               .cells = column3(1, 5),
                                               .anchor = {3, 3},
                                               .special = 3,
                                               .reiki = 5,
                                               .perGem = 200,
                                               .removed = 5,
                                               .lastMove = 5,
                                               .cgNum = 5,
                                               .score = 1000},
                                         Shape{.name = "Six",
                                               .cells = row3(0, 5),
                                               .anchor = {2, 3},
                                               .special = 3,
                                               .reiki = 8,
                                               .perGem = 250,
                                               .removed = 6,
                                               .lastMove = 6,
                                               .cgNum = 6,
                                               .score = 1500},
                                         // An L of five is a cross: both arms of two, the anchor shared.
                                         Shape{.name = "L",
                                               .cells = join(row3(3, 5), column3(4, 5)),
                                               .anchor = {3, 3},
                                               .special = 3,
                                               .reiki = 8,
                                               .perGem = 200,
                                               .removed = 5,
                                               .cgNum = 4,
                                               .score = 1000},
                                         Shape{.name = "T",
                                               .cells = join(row3(2, 4), column3(4, 5)),
                                               .anchor = {3, 3},
                                               .special = 3,
                                               .reiki = 8,
                                               .perGem = 200,
                                               .removed = 5,
                                               .cgNum = 4,
                                               .score = 1000},
                                         Shape{.name = "ChainedGemCutsTheLine",
                                               .cells = row3(0, 4),
                                               .anchor = {1, 3},
                                               .chained = {{2, 3}},
                                               .matched = false},
                                         Shape{.name = "MarkedGemCutsTheLine",
                                               .cells = row3(0, 4),
                                               .anchor = {3, 3},
                                               .marked = {{2, 3}},
                                               .matched = false},
                                         // The anchor itself is not tested for its chain.
                                         Shape{.name = "ChainedAnchorStillMatches",
                                               .cells = row3(2, 4),
                                               .anchor = {3, 3},
                                               .chained = {{3, 3}},
                                               .removed = 3,
                                               .cgNum = 3,
                                               .score = 300},
                                         Shape{.name = "FourStarIsNoAnchor",
                                               .cells = row3(2, 4),
                                               .anchor = {3, 3},
                                               .kind = 13,
                                               .matched = false},
                                         Shape{.name = "FiveStarIsNoAnchor",
                                               .cells = row3(2, 4),
                                               .anchor = {3, 3},
                                               .kind = 15,
                                               .matched = false},
                                         Shape{.name = "ThreeEnemies",
                                               .cells = row3(2, 4),
                                               .anchor = {4, 3},
                                               .kind = 24,
                                               .removed = 3,
                                               .cgNum = 3,
                                               .score = 300}),
                         tv::test::CaseName());

// Row 3 reads 6 6 five-star 6 6. Two gems on each side are too few, and the five-star must not
// stand in for the missing colour, from whichever side the line is looked for.
TEST_F(BoardTest, AFiveStarInsideALineCutsIt) {
  open();
  setGrid(quietGrid());
  for (auto [c, r] : row3(0, 4))
    put(c, r, 6);
  // Replaces the middle 6 that the loop has just put there, so it has to come after the loop.
  put(2, 3, 15);
  EXPECT_FALSE(g_pGameLogic->IseLiminateGem(at(1, 3), false));
  EXPECT_FALSE(g_pGameLogic->IseLiminateGem(at(3, 3), false));
}

// The popup packs two numbers into one int: the points above bit 16, and below them a count that
// equals the matched gems in these cases. 300 << 16 | 3 is 19660803. The shift binds tighter than
// the bar, so no brackets are needed.
TEST_F(BoardTest, TheScorePopupCarriesTheLinesPointsAndLength) {
  struct Case {
    Cells cells;
    std::pair<int, int> anchor;
    // num is the length of the arm the popup stands for, so the cross has 2 here although the low
    // half of its value is 5.
    int value, num;
  };
  const Case cases[] = {
      {row3(2, 4), {3, 3}, 300 << 16 | 3, 3},
      {column3(1, 5), {3, 3}, 1000 << 16 | 5, 5},
      // A cross shows its points once, on the column arm (the row arm's popup carries 0).
      {join(row3(3, 5), column3(4, 5)), {3, 3}, 1000 << 16 | 5, 2},
  };
  for (const Case &c : cases) {
    open();
    setGrid(quietGrid());
    for (auto [col, row] : c.cells)
      put(col, row, 6);
    ASSERT_TRUE(g_pGameLogic->IseLiminateGem(at(c.anchor.first, c.anchor.second), false));
    // SScore is a global that the match sets, so it is read before the stage is closed.
    EXPECT_EQ(SScore->m_iValue, c.value);
    EXPECT_EQ(SScore->m_iNum, c.num);
    EXPECT_EQ(SScore->m_iType, 6);
    // Each popup takes the kind it queued.
    EXPECT_TRUE(SScore->m_lTypes.empty());
    close();
    frame();
  }
}

// Both limits are approached by hand, from just below, because playing up to them would take far
// too long. The steps build on each other: the double period started by the full gauge is the one
// that the countdown checks need.
TEST_F(BoardTest, AScoreIsCappedAndTheSpiritGaugeStartsTheDoublePeriodWhenFull) {
  GameLogic *board = open();
  board->CountChange(99999990);
  // The sum would be 100000090, so it is held at the highest number that eight digits can show, in
  // the stored score and in the displayed one alike.
  board->CountChange(100);
  EXPECT_EQ(board->m_iStageScore, 99999999);
  EXPECT_EQ(board->m_iShowScore, 99999999);

  board->m_pReikiBar->setPositionY(440);
  // Two units lift the gauge by 18 px to 458, which counts as full. It then drops back to its rest
  // height of 1 and the double period begins.
  board->ReikiIncrease(2);
  EXPECT_FLOAT_EQ(board->m_pReikiBar->getPositionY(), 1);
  EXPECT_TRUE(g_pGameTimer->m_bDouble);
  EXPECT_EQ(g_pGameTimer->m_iDoubleRemain, 15);
  // A move in the double period leaves the count as it was.
  g_pGameTimer->CountdownCallback(0);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 30);
  // Just longer than the 15 s of the double period, so that its end is certain to have been
  // handled.
  step(15.1f);
  EXPECT_FALSE(g_pGameTimer->m_bDouble);
  // The same call as before now takes a step, which shows that it was the double period that had
  // held the count at 30.
  g_pGameTimer->CountdownCallback(0);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 29);
}

} // namespace
