#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/game/board/BoardFixture.h"
#include "tests/support/CaseName.h"

namespace {

class SpecialGemTest : public BoardTest {
protected:
  // A board without a line and without a move of its own, to put special gems on.
  void build() {
    open();
    setGrid(quietGrid());
  }
};

TEST_F(SpecialGemTest, TouchedFourStarsExplodeOnePerFrameInTheOrderTheyTouch) {
  build();
  put(2, 2, 13);
  put(3, 2, 13); // right of the touched one
  put(3, 3, 13); // above that one
  GameLogic *board = g_pGameLogic;
  board->FindFourstart(2, 2);
  std::vector<std::pair<int, int>> order;
  for (GemPostion2 p : board->m_lFourQueue)
    order.push_back({p.col, p.row});
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {3, 3}}));
  board->m_lFourQueue.clear();
  for (GemClass *gem : m_pGemArray)
    gem->m_bFourVisited = false;

  tap(centre(2, 2));
  EXPECT_TRUE(isGemDownPuase);
  // The touched one went off at once: its plus is cleared, the next two wait.
  EXPECT_EQ(at(1, 2)->m_iType, -1);
  EXPECT_EQ(board->m_lFourQueue.size(), 2u);
  EXPECT_NE(at(4, 2)->m_iType, -1);
  frame();
  EXPECT_EQ(board->m_lFourQueue.size(), 1u);
  EXPECT_EQ(at(4, 2)->m_iType, -1); // the right one's plus
  EXPECT_NE(at(3, 4)->m_iType, -1);
  frame();
  EXPECT_TRUE(board->m_lFourQueue.empty());
  EXPECT_EQ(at(3, 4)->m_iType, -1); // the upper one's plus
  EXPECT_EQ(at(2, 3)->m_iType, -1);
  // Half a second after the last explosion the board moves again and refills.
  for (int i = 0; i < 29; ++i)
    frame();
  EXPECT_TRUE(isGemDownPuase);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(isGemDownPuase);
}

struct Neighbour {
  friend void PrintTo(const Neighbour &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  std::string code; // cell code to the right of the four-star
  int kindAfter;
  bool chainedAfter;
  int points; // booked for the four-star's plus: 200 a cell (the four-star's own included)
};

class FourStarNeighbourTest : public SpecialGemTest, public testing::WithParamInterface<Neighbour> {};

TEST_P(FourStarNeighbourTest, ProtectedKindsStayAndChainedGemsLoseOnlyTheirChain) {
  const Neighbour &n = GetParam();
  open();
  // The four-star's other neighbours are stones, so only it and this neighbour can go.
  setGrid(gridWith({{2, 3, "13"}, {3, 3, n.code}, {1, 3, "20"}, {2, 2, "20"}, {2, 4, "20"}}));
  tap(centre(2, 3));
  runFrozen(0.1f);
  EXPECT_EQ(at(3, 3)->m_iType, n.kindAfter);
  EXPECT_EQ(at(3, 3)->m_bChain, n.chainedAfter);
  EXPECT_EQ(at(2, 3)->m_iType, -1);
  EXPECT_EQ(at(1, 3)->m_iType, 20);
  EXPECT_EQ(at(2, 4)->m_iType, 20);
  EXPECT_EQ(g_pGameLogic->m_iStageScore, n.points);
}

INSTANTIATE_TEST_SUITE_P(Neighbours, FourStarNeighbourTest,
                         testing::Values(Neighbour{"PlainGem", "3", -1, false, 400},
                                         Neighbour{"ChainedGem", "3c", 3, false, 400},
                                         Neighbour{"Stone", "20", 20, false, 200},
                                         Neighbour{"WoodenBlock", "21", 21, false, 200},
                                         Neighbour{"Enemy", "24", 24, false, 200},
                                         Neighbour{"ShieldedEnemy", "27", 27, false, 200}),
                         tv::test::CaseName());

TEST_F(SpecialGemTest, AFourStarNextToAFiveStarClearsOneColourAndTheFiveStar) {
  build();
  put(2, 2, 13);
  put(3, 2, 15);
  std::vector<int> before;
  for (int kind = 1; kind <= 5; ++kind)
    before.push_back(count(kind));
  tap(centre(2, 2));
  EXPECT_EQ(at(3, 2)->m_iType, -1);
  runFrozen(0.5f);
  int cleared = 0;
  for (int kind = 1; kind <= 5; ++kind)
    cleared += before[kind - 1] > 0 && count(kind) == 0;
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(count(15), 0);
}

// The colour a four-star chain reaching a five-star clears is drawn from the stage's own
// colours, 1..n: over many draws each of them, and never the empty kind 0.
TEST_F(SpecialGemTest, AFourStarReachingAFiveStarClearsEachColourOfTheStageAndNoOther) {
  build();
  const int colours = gCurrentcheckpoint.iColorNum;
  std::set<int> drawn;
  for (long seed = 1; seed <= 40; ++seed) {
    setGrid(quietGrid());
    put(2, 2, 13);
    put(3, 2, 15);
    std::vector<int> before;
    for (int kind = 1; kind <= colours; ++kind)
      before.push_back(count(kind));
    srand48(seed);
    tap(centre(2, 2));
    runFrozen(1.0f);
    int cleared = 0;
    for (int kind = 1; kind <= colours; ++kind)
      if (before[kind - 1] > 0 && count(kind) == 0)
        drawn.insert(kind), ++cleared;
    EXPECT_EQ(cleared, 1) << "seed " << seed;
  }
  std::set<int> all;
  for (int kind = 1; kind <= colours; ++kind)
    all.insert(kind);
  EXPECT_EQ(drawn, all);
}

struct FiveStarSwap {
  friend void PrintTo(const FiveStarSwap &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  std::string target; // the code of the cell the five-star is swiped onto
};

class FiveStarSwapTest : public SpecialGemTest, public testing::WithParamInterface<FiveStarSwap> {};

TEST_P(FiveStarSwapTest, TheFiveStarActsOnWhatItWasSwappedOnto) {
  const std::string &target = GetParam().target;
  const int kind = std::atoi(target.c_str());
  open();
  // The five-star at (0, 3) with the target to its right, a chained gem of colour 3 and
  // one enemy of each kind about the board.
  setGrid(gridWith({{0, 3, "15"},
                    {1, 3, target},
                    {2, 3, "21"},
                    {3, 4, "23"},
                    {4, 4, "24"},
                    {5, 4, "25"},
                    {6, 4, "26"},
                    {0, 5, "27"},
                    {1, 5, "20"},
                    {2, 5, "3c"}}));
  const int remain = g_pGameTimer->m_iRemain;
  swipe(centre(0, 3), {71, 0});
  runFrozen(0.7f);
  // The five-star always goes and the move always counts.
  EXPECT_EQ(count(15), 0);
  EXPECT_EQ(g_pGameTimer->m_iRemain, remain - 1);
  if (kind >= 1 && kind <= 7) {
    EXPECT_EQ(count(kind), 1);
    EXPECT_EQ(at(2, 5)->m_iType, 3) << "a chained gem of the colour only loses its chain";
    EXPECT_FALSE(at(2, 5)->m_bChain);
  } else if (kind == 13) {
    for (auto [c, r] : {std::pair{1, 1}, {5, 1}, {1, 5}, {5, 5}, {3, 3}})
      EXPECT_EQ(at(c, r)->m_iType, 13) << c << "," << r;
  } else if (kind == 15) {
    // Everything goes but the enemies with lives to spare, which lose one; the chain only breaks.
    EXPECT_EQ(at(5, 4)->m_iType, 25);
    EXPECT_EQ(at(5, 4)->m_iEnemyLife, 1);
    EXPECT_EQ(at(0, 5)->m_iType, 27);
    EXPECT_EQ(at(0, 5)->m_iEnemyShield, 0);
    EXPECT_EQ(at(2, 5)->m_iType, 3);
    EXPECT_FALSE(at(2, 5)->m_bChain);
    int left = 0;
    for (GemClass *gem : m_pGemArray)
      left += gem->m_iType != -1;
    EXPECT_EQ(left, 3);
  } else {
    // Onto a protected kind only the five-star goes; the target stands where the swap put it.
    EXPECT_EQ(at(0, 3)->m_iType, kind);
    EXPECT_EQ(at(1, 3)->m_iType, -1);
    EXPECT_EQ(at(2, 3)->m_iType, 21);
    EXPECT_EQ(count(-1), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FiveStarSwapTest,
                         testing::Values(FiveStarSwap{"Colour", "3"}, FiveStarSwap{"FourStar", "13"},
                                         FiveStarSwap{"FiveStar", "15"}, FiveStarSwap{"WoodenBlock", "21"},
                                         FiveStarSwap{"Enemy", "24"}, FiveStarSwap{"EnemyWithLives", "25"}),
                         tv::test::CaseName());

TEST_F(SpecialGemTest, AFiveStarSwipedOntoTheLastGemOfNoOtherColourIsStillAMove) {
  // Dragging a plain gem onto a five-star is a plain swap: it slides back and costs nothing.
  build();
  put(1, 0, 15);
  int remain = g_pGameTimer->m_iRemain;
  swipe(centre(0, 0), {71, 0});
  ASSERT_TRUE(settle());
  EXPECT_EQ(at(1, 0)->m_iType, 15);
  EXPECT_EQ(g_pGameTimer->m_iRemain, remain);
}

TEST_F(SpecialGemTest, DeleteRandomGemBooksLargeValuesWithoutDigits) {
  build();
  GameLogic *board = g_pGameLogic;
  size_t children = board->getChildrenCount();
  at(3, 3)->m_iScore = 1500;
  board->DeleteRandomGem({3, 3});
  EXPECT_EQ(at(3, 3)->m_iType, -1);
  EXPECT_EQ(board->m_iStageScore, 1500);
  EXPECT_EQ(board->getChildrenCount(), children);
  at(4, 4)->m_iScore = 150;
  board->DeleteRandomGem({4, 4});
  EXPECT_EQ(board->getChildrenCount(), children + 3);
  // An empty cell or one off the board: nothing.
  board->DeleteRandomGem({3, 3});
  board->DeleteRandomGem({7, 0});
  EXPECT_EQ(board->m_iStageScore, 1650);
}

} // namespace
