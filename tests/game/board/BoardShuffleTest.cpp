#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/game/board/BoardFixture.h"

namespace {

class ShuffleTest : public BoardTest {
protected:
  // The player last touched the board `seconds` ago.
  static void idleFor(double seconds) {
    tv::TimeOfDay now = tv::Clock::timeOfDay();
    // Whole microseconds make the borrow between the two fields come out by itself: at 100 s and
    // 200000 us, idleFor(7.9) leaves 92300000, stored as 92 s and 300000 us.
    int64_t us =
        static_cast<int64_t>(now.seconds) * 1000000 + now.microseconds - static_cast<int64_t>(seconds * 1e6);
    g_pGameLogic->m_tLastTouch = {static_cast<decltype(now.seconds)>(us / 1000000),
                                  static_cast<decltype(now.microseconds)>(us % 1000000)};
  }

  // Holes count under type 0 and chains are ignored, so equal maps before and after mean that no
  // kind was added or lost.
  static std::map<int, int> kinds() {
    std::map<int, int> m;
    for (const GemClass *gem : m_pGemArray)
      ++m[gem->m_iType];
    return m;
  }

  static bool anyMoving() {
    return std::any_of(std::begin(m_pGemArray), std::end(m_pGemArray),
                       [](const GemClass *g) { return g->m_bMoving; });
  }

  // Frames until the board rests with a move; false when it has none within `seconds`.
  bool restsWithAMove(float seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      frame();
      // Rest is asked first, so the scan is not made while gems are still in motion.
      if (g_pGameLogic->IsAtRest() && g_pGameLogic->FullScreenJudgment() == 1)
        return true;
    }
    return false;
  }
};

struct Hint {
  const char *name;
  std::vector<BoardTest::Code> cells; // on deadGrid()
  int col, row, direction;            // the gem the hint shows and where it goes; -1: no move
};

class HintTest : public ShuffleTest, public testing::WithParamInterface<Hint> {};

TEST_P(HintTest, TheFirstMoveInScanOrderIsShownOnceThePlayerIsIdle) {
  const Hint &h = GetParam();
  open();
  setGrid(gridWith(h.cells, deadGrid()));
  GameLogic *board = g_pGameLogic;
  idleFor(7.9);
  EXPECT_EQ(board->FullScreenJudgment(), h.direction >= 0 ? 1 : 0);
  EXPECT_FALSE(board->m_pArrowUp) << "not before 8 s";
  idleFor(8);
  board->FullScreenJudgment();
  if (h.direction < 0) {
    EXPECT_FALSE(board->m_pArrowUp);
    return;
  }
  ASSERT_TRUE(board->m_pArrowUp && board->m_pArrowDown);
  EXPECT_EQ(board->m_pArrowUp->getName(), "jiantouup");
  EXPECT_EQ(board->m_pArrowDown->getName(), "jiantoudown");
  tv::Vec2 at = centre(h.col, h.row);
  // Indexed by direction. The arrows sit 10 to either side of a point 35 from the gem's centre
  // towards its target: for right, (35, 10) and (35, -10) around (35, 0).
  const float up[4][2] = {{-10, 35}, {-10, -35}, {-35, 10}, {35, 10}};
  const float down[4][2] = {{10, 35}, {10, -35}, {-35, -10}, {35, -10}};
  EXPECT_FLOAT_EQ(board->m_pArrowUp->getPositionX(), at.x + up[h.direction][0]);
  EXPECT_FLOAT_EQ(board->m_pArrowUp->getPositionY(), at.y + up[h.direction][1]);
  EXPECT_FLOAT_EQ(board->m_pArrowDown->getPositionX(), at.x + down[h.direction][0]);
  EXPECT_FLOAT_EQ(board->m_pArrowDown->getPositionY(), at.y + down[h.direction][1]);
  EXPECT_FLOAT_EQ(board->m_pArrowUp->getRotation(), h.direction >= 2 ? 90 : 0);
  // Any touch takes the hint away.
  tap(centre(6, 6));
  EXPECT_FALSE(board->m_pArrowUp);
}

TEST_F(ShuffleTest, NoHintOnceTheStageIsOverOrWhilePaused) {
  open();
  setGrid(gridWith({{2, 0, "1"}, {3, 0, "1"}}, deadGrid()));
  GameLogic *board = g_pGameLogic;
  for (bool over : {false, true}) {
    SCOPED_TRACE(over ? "stage over" : "paused");
    board->m_bStageOver = over;
    isPuase = !over;
    idleFor(8);
    EXPECT_EQ(board->FullScreenJudgment(), 1) << "the move is still there";
    EXPECT_FALSE(board->m_pArrowUp);
  }
  isPuase = false;
}

TEST_F(ShuffleTest, TheJudgmentFollowsEveryChangeOfTheBoard) {
  // Row 0: 1 2 1 1 5 1 2, a move either side of the two 1s; each change below is made on the
  // same board between two scans.
  open();
  setGrid(gridWith({{2, 0, "1"}, {3, 0, "1"}}, deadGrid()));
  GameLogic *board = g_pGameLogic;
  GemClass *far = GameLogic::GemAt(3, 0);
  EXPECT_EQ(board->FullScreenJudgment(), 1);
  far->m_bChain = true;
  EXPECT_EQ(board->FullScreenJudgment(), 0) << "a chained gem makes no line";
  far->m_bChain = false;
  EXPECT_EQ(board->FullScreenJudgment(), 1);
  far->m_iType = 4;
  EXPECT_EQ(board->FullScreenJudgment(), 0);
  GameLogic::GemAt(6, 6)->m_iType = 13;
  EXPECT_EQ(board->FullScreenJudgment(), 1) << "a four-star is a move";
}

// In SlideRight row 0 becomes 1 2 1 1 5 1 2. The 1 at column 5 could slide left into a line as
// well, so the expected (0, 0) also rests on the scan starting at the left.
INSTANTIATE_TEST_SUITE_P(
    Boards, HintTest,
    testing::Values(
        // Row 0 of the dead grid is 1 2 3 4 5 1 2.
        Hint{"SlideRight", {{2, 0, "1"}, {3, 0, "1"}}, 0, 0, 3},
        // Column 0 from the bottom is 1 3 5 2: the 2 at (0, 3) slides down onto two 2s.
        Hint{"SlideDown", {{0, 0, "2"}, {0, 1, "2"}}, 0, 3, 1},
        Hint{"LeftmostColumnFirst", {{0, 0, "2"}, {0, 1, "2"}, {4, 0, "2"}, {4, 1, "2"}}, 0, 3, 1}),
    [](const testing::TestParamInfo<Hint> &info) { return info.param.name; });

// Whether swapping (col, row) with its neighbour in `direction` (0 up, 1 down, 2 left, 3 right)
// puts that gem into a line of three.
bool hintedSwapMakesALine(int col, int row, int direction) {
  // Rows count upwards, so up is +1. The target must lie on the board: beyond the edge kind gives
  // -1, and k has to differ from that for a run to end.
  const int dc[4] = {0, 0, -1, 1}, dr[4] = {1, -1, 0, 0};
  const int tc = col + dc[direction], tr = row + dr[direction];
  // Reads the board as it would stand after the swap, without changing it, by looking up each of
  // the two cells at the other's place.
  auto kind = [&](int c, int r) {
    if (c < 0 || r < 0 || c > 6 || r > 6)
      return -1;
    const GemClass *gem = GameLogic::GemAt(c == col && r == row ? tc
                                           : c == tc && r == tr ? col
                                                                : c,
                                           c == col && r == row ? tr
                                           : c == tc && r == tr ? row
                                                                : r);
    // A chained 3 becomes -103, which equals no loose gem, so it cannot extend a line of loose 3s.
    return gem->m_bChain ? -100 - gem->m_iType : gem->m_iType;
  };
  const int k = kind(tc, tr);
  auto run = [&](int sc, int sr) {
    int n = 0;
    while (kind(tc + sc * (n + 1), tr + sr * (n + 1)) == k)
      ++n;
    return n;
  };
  return run(-1, 0) + run(1, 0) >= 2 || run(0, -1) + run(0, 1) >= 2;
}

TEST_F(ShuffleTest, TheHintShowsOnlyMovesThePlayerCanMake) {
  // Boards of four colours with holes, stones and chained gems strewn about: wherever the
  // scan shows a hint, that swap is allowed and makes a line.
  int hinted = 0;
  for (long seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    open(seed);
    // Seeding after open() makes the cells depend on the seed alone, so a failing board can be
    // drawn again from the traced number.
    srand48(seed);
    std::vector<Code> cells;
    for (int col = 0; col < 7; ++col)
      for (int row = 1; row < 7; ++row) {
        long draw = lrand48() % 10;
        std::string colour = std::to_string(lrand48() % 4 + 1);
        cells.push_back({col, row, draw == 0 ? "0" : draw == 1 ? "20" : draw == 2 ? colour + "c" : colour});
      }
    setGrid(gridWith(cells));
    if (hasColourLine()) {
      close();
      continue;
    }
    idleFor(9);
    GameLogic *board = g_pGameLogic;
    if (board->FullScreenJudgment() == 1 && board->m_pArrowUp) {
      ++hinted;
      tv::Vec2 up = board->m_pArrowUp->getPosition(), down = board->m_pArrowDown->getPosition();
      tv::Vec2 middle = (up + down) * 0.5f;
      int direction = 0;
      // From the arrows back to the gem and its direction.
      int col = -1, row = -1;
      for (int d = 0; d < 4 && col < 0; ++d)
        for (int c = 0; c < 7 && col < 0; ++c)
          for (int r = 0; r < 7 && col < 0; ++r) {
            // Middles of the arrow pairs in HintTest. Once a match sets col, the col < 0
            // conditions end all three loops.
            const float ox[4] = {0, 0, -35, 35}, oy[4] = {35, -35, 0, 0};
            if (std::fabs(centre(c, r).x + ox[d] - middle.x) < 0.5f &&
                std::fabs(centre(c, r).y + oy[d] - middle.y) < 0.5f &&
                (d >= 2) == (board->m_pArrowUp->getRotation() == 90))
              col = c, row = r, direction = d;
          }
      ASSERT_GE(col, 0);
      const GemClass *gem = at(col, row);
      EXPECT_FALSE(gem->m_bChain);
      EXPECT_TRUE(hintedSwapMakesALine(col, row, direction)) << col << "," << row << " " << direction << "\n"
                                                             << grid();
    }
    close();
    frame();
  }
  // The checks above run only when a hint shows; this keeps the test from passing with hardly any
  // made.
  EXPECT_GT(hinted, 20);
}

TEST_F(ShuffleTest, TheArrowsKeepPulsingWhileThePlayerStaysIdle) {
  open();
  setGrid(quietGrid());
  GameLogic *board = g_pGameLogic;
  idleFor(8);
  frame();
  ASSERT_TRUE(board->m_pArrowUp);
  // One bob takes a second; then the next frame shows them again.
  for (int i = 0; i < 70; ++i)
    frame();
  // Seventy frames outlast the sixty of one bob, so these arrows belong to a later showing.
  EXPECT_TRUE(board->m_pArrowUp);
}

TEST_F(ShuffleTest, ADeadBoardIsShuffledWithItsKindsAndHolesAndWithoutALine) {
  open();
  std::string dead = deadGrid();
  setGrid(dead);
  put(2, 2, 0);
  put(5, 4, 0);
  at(3, 3)->SetChain(true);
  ASSERT_EQ(g_pGameLogic->FullScreenJudgment(), 0);
  std::map<int, int> before = kinds();
  frame();
  EXPECT_TRUE(anyMoving()) << "the next still frame shuffles";
  EXPECT_EQ(kinds(), before);
  EXPECT_EQ(at(2, 2)->m_iType, 0);
  EXPECT_EQ(at(5, 4)->m_iType, 0);
  EXPECT_FALSE(hasColourLine()) << grid();
  EXPECT_NE(grid(), dead);
  EXPECT_TRUE(restsWithAMove(30));
  EXPECT_EQ(at(2, 2)->m_iType, 0);
  EXPECT_FALSE(hasColourLine()) << grid();
}

TEST_F(ShuffleTest, WhenShufflesFindNoMoveTheGemsAreDealtAfresh) {
  open();
  // Four gems of four colours among holes: no rearrangement of them is a move.
  std::string grid;
  for (int row = 6; row >= 0; --row)
    for (int col = 0; col < 7; ++col)
      grid += std::string(row == 3 && col < 4 ? std::to_string(col + 1) : "0") + (col == 6 ? "\n" : " ");
  setGrid(grid);
  EXPECT_TRUE(restsWithAMove(30)) << this->grid();
  // Four different gems cannot make three of a kind, so a move needs new kinds. They are dealt
  // into the same four cells, and the holes stay holes.
  for (int col = 0; col < 7; ++col)
    for (int row = 0; row < 7; ++row)
      EXPECT_EQ(at(col, row)->m_iType == 0, !(row == 3 && col < 4)) << col << "," << row;
}

TEST_F(ShuffleTest, ABoardNoDealCanHelpIsLeftAloneInsteadOfSpinning) {
  open();
  std::string grid;
  for (int row = 6; row >= 0; --row)
    for (int col = 0; col < 7; ++col)
      grid += std::string(row == 3 && col < 2 ? std::to_string(col + 1) : "0") + (col == 6 ? "\n" : " ");
  setGrid(grid);
  // Two gems cannot make a line of three whatever their kinds, so after 1200 frames the board must
  // be still rather than in yet another shuffle.
  for (int i = 0; i < 20 * 60; ++i)
    frame();
  EXPECT_FALSE(anyMoving());
  EXPECT_EQ(g_pGameLogic->FullScreenJudgment(), 0);
}

TEST_F(ShuffleTest, ASpecialGemCountsAsAMove) {
  for (const char *special : {"13", "15"}) {
    SCOPED_TRACE(special);
    open();
    setGrid(deadGrid());
    put(6, 0, std::atoi(special));
    // The special gem alone is a move, so this frame must not shuffle the otherwise dead grid.
    frame();
    EXPECT_FALSE(anyMoving());
    EXPECT_EQ(g_pGameLogic->FullScreenJudgment(), 1);
    close();
    frame();
  }
}

TEST_F(ShuffleTest, AFiveStarBoxedInByChainsStonesAndHolesIsNoMoveAndTheBoardShuffles) {
  // A five-star fires only when swapped onto a neighbour it can move into.
  const std::vector<std::vector<Code>> boxes = {
      {{0, 0, "15"}, {1, 0, "2c"}, {0, 1, "3c"}},
      {{0, 0, "15"}, {1, 0, "20"}, {0, 1, "0"}},
      {{3, 3, "15"}, {2, 3, "20"}, {4, 3, "0"}, {3, 2, "4c"}, {3, 4, "1c"}},
  };
  for (const std::vector<Code> &box : boxes) {
    open();
    setGrid(gridWith(box, deadGrid()));
    SCOPED_TRACE(grid());
    EXPECT_EQ(g_pGameLogic->FullScreenJudgment(), 0);
    frame();
    EXPECT_TRUE(anyMoving()) << "the next still frame shuffles";
    EXPECT_TRUE(restsWithAMove(30));
    close();
    frame();
  }
  // One neighbour it can take is a move, a wooden block or an enemy as much as a gem.
  for (const char *free : {"2", "21", "24"}) {
    open();
    setGrid(gridWith({{0, 0, "15"}, {1, 0, "2c"}, {0, 1, free}}, deadGrid()));
    EXPECT_EQ(g_pGameLogic->FullScreenJudgment(), 1) << free;
    close();
    frame();
  }
}

} // namespace
