/*
 * Checks the board rules on plain Board values, without a stage, a scene or frames. Boards come
 * from text grids or from a checker pattern with a few cells replaced, a rule is called on them,
 * and its result or the changed board is compared with values worked out by hand. Rules that draw
 * random numbers are seeded with srand48 right before the call, and again before a repeat, because
 * each run uses up draws. Callbacks passed to the rules are empty or just record that they were
 * called.
 */
#include "game/board/BoardRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "protocol/GameNumbers.h"
#include "tests/support/CaseName.h"

namespace {

using rules::Board;

// Seven lines of seven kinds, top row first, "c" after a chained gem.
Board boardOf(const std::string &text) {
  // The text starts with the top row while row 0 is the bottom one, so rows are read downwards.
  // The text must hold 49 codes, as the last character of each is looked at.
  Board board;
  std::istringstream in(text);
  for (int row = rules::kSide - 1; row >= 0; --row)
    for (int col = 0; col < rules::kSide; ++col) {
      std::string code;
      in >> code;
      rules::Cell &cell = board.at(col, row);
      cell.chained = code.back() == 'c';
      // The conversion stops at the first character that is not a digit, so "1c" still gives kind
      // 1.
      cell.kind = std::stoi(code);
    }
  return board;
}

// Writes the kinds in the layout that boardOf() reads. Chain marks are left out, so two boards
// that differ only in chains compare as equal.
std::string textOf(const Board &board) {
  std::string text;
  for (int row = rules::kSide - 1; row >= 0; --row)
    for (int col = 0; col < rules::kSide; ++col)
      text += std::to_string(board.at(col, row).kind) + (col == rules::kSide - 1 ? "\n" : " ");
  return text;
}

// A board where nothing lines up and no swap makes a line.
const char *const kStill = "1 2 3 4 5 6 7\n"
                           "4 5 6 7 1 2 3\n"
                           "7 1 2 3 4 5 6\n"
                           "3 4 5 6 7 1 2\n"
                           "6 7 1 2 3 4 5\n"
                           "2 3 4 5 6 7 1\n"
                           "5 6 7 1 2 3 4\n";

// A change to one cell. The flags default to false, so three numbers are enough for an ordinary
// gem.
struct Put {
  int col, row, kind;
  bool chained = false, clearing = false;
};

// A line of `kind` from (col, row) over `length` cells to the right, or upwards.
std::vector<Put> line(int col, int row, int length, bool up = false, int kind = 1) {
  // For example (1, 3) with length 3 gives (1, 3), (2, 3), (3, 3), or (1, 3), (1, 4), (1, 5) when
  // it goes up.
  std::vector<Put> cells;
  for (int i = 0; i < length; ++i)
    cells.push_back({col + (up ? 0 : i), row + (up ? i : 0), kind});
  return cells;
}

// The order is kept, and checkerWith() writes the cells in that order, so an entry on the right
// replaces one on the left for the same cell. The cases use this to chain a gem inside a line.
std::vector<Put> operator+(std::vector<Put> a, const std::vector<Put> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `cells` put on a board of 8s and 9s in a checker pattern, where nothing lines up.
Board checkerWith(const std::vector<Put> &cells) {
  Board board;
  // Neighbours differ in col + row by one, so an 8 never touches another 8 in a row or column, and
  // a line can come only from the cells put on top.
  for (int col = 0; col < rules::kSide; ++col)
    for (int row = 0; row < rules::kSide; ++row)
      board.at(col, row).kind = (col + row) % 2 ? 8 : 9;
  for (const Put &put : cells)
    board.at(put.col, put.row) = {put.kind, put.chained, put.clearing};
  return board;
}

// A layout and the match expected at the anchor. `others` counts the matched gems without the
// anchor itself, so a line of three has 2. Cases without a match leave the remaining fields at
// their defaults.
struct MatchCase {
  friend void PrintTo(const MatchCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  std::vector<Put> cells;
  bool matched;
  int others = 0, special = 0, reiki = 0;
  bool cross = false;
};

class MatchAtTest : public ::testing::TestWithParam<MatchCase> {};

// The anchor is (2, 3).
TEST_P(MatchAtTest, FindsTheLineAndWhatItMakes) {
  const MatchCase &c = GetParam();
  std::optional<rules::Match> match = rules::MatchAt(checkerWith(c.cells), 2, 3);
  // The cases without a match end here, as there is no value to read.
  ASSERT_EQ(match.has_value(), c.matched);
  if (!match)
    return;
  EXPECT_EQ(match->Others(), c.others);
  EXPECT_EQ(match->Special(), c.special);
  EXPECT_EQ(match->Reiki(), c.reiki);
  EXPECT_EQ(match->Cross(), c.cross);
}

// In the cross, the row (1 to 3, 3) and the column (2, 2 to 4) share the anchor, giving 2 + 2 = 4
// others: the same special gem as five in a row, but 8 reiki instead of 5. The short column holds
// only the anchor and one gem below it, so it adds nothing to its row. A chain on the anchor is
// allowed, while a chain on another gem cuts the line there.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchAtTest,
    ::testing::Values(
        MatchCase{"ThreeInARow", line(1, 3, 3), true, 2, 0, 0},
        MatchCase{"FourMakeAFourStar", line(1, 3, 4), true, 3, 1, 2},
        MatchCase{"FiveMakeAFiveStar", line(0, 3, 5), true, 4, 3, 5},
        MatchCase{"SixCreditTheMost", line(0, 3, 6), true, 5, 3, 8},
        MatchCase{"ACrossOfFiveMakesAFiveStar", line(1, 3, 3) + line(2, 2, 3, true), true, 4, 3, 8, true},
        MatchCase{"AColumnFromItsTop", line(2, 1, 3, true), true, 2, 0, 0},
        MatchCase{"ARowAndAShortColumn", line(2, 3, 3) + line(2, 2, 2, true), true, 2, 0, 0},
        MatchCase{"AChainedGemBreaksTheLine", line(1, 3, 2) + std::vector<Put>{{3, 3, 1, true}}, false},
        MatchCase{"AClearingGemBreaksTheLine", line(1, 3, 2) + std::vector<Put>{{3, 3, 1, false, true}},
                  false},
        MatchCase{"AChainedAnchorMatches", line(1, 3, 3) + std::vector<Put>{{2, 3, 1, true}}, true, 2, 0, 0},
        MatchCase{"EnemiesLineUp", line(1, 3, 3, false, rules::kEnemy24), true, 2, 0, 0},
        MatchCase{"SpecialGemsNeverMatch", line(1, 3, 3, false, rules::kFourStar), false},
        MatchCase{"HolesNeverMatch", line(1, 3, 3, false, rules::kHole), false}),
    tv::test::CaseName());

TEST(BoardRulesTest, EachGemOfALongerMatchIsWorthMore) {
  // Above three gems each further one adds 50 to the worth of every gem: seven give 100 + 4 × 50 =
  // 300. Totals below three do not go under 100.
  const std::pair<int, int> cases[] = {{2, 100}, {3, 100}, {4, 150}, {5, 200}, {7, 300}};
  for (auto [total, points] : cases)
    EXPECT_EQ(rules::GemScore(total), points) << total << " gems";
}

TEST(BoardRulesTest, AllLinesLeavesOutChainedCells) {
  // Three 2s in the bottom row; in the second row a chained 3 stands beside two free ones.
  Board board = boardOf(kStill);
  for (int col = 0; col < 3; ++col) {
    board.at(col, 0).kind = 2;
    board.at(col, 1).kind = 3;
  }
  // The chain leaves two free 3s at (0, 1) and (1, 1), too few for a line, so only the bottom row
  // may be reported.
  board.at(2, 1).chained = true;
  EXPECT_EQ(rules::AllLines(board), (rules::CellSet{{0, 0}, {1, 0}, {2, 0}}));
}

// Changes to the still board and the move expected. Direction 0 is up, 3 is right, and -1 marks a
// special gem that is used where it stands.
struct MoveCase {
  friend void PrintTo(const MoveCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  std::vector<Put> changes; // to the still board; kind 9 is on it nowhere else
  bool found;
  int col = 0, row = 0, direction = 0;
};

class FindMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FindMoveTest, FindsTheFirstMoveInScanOrder) {
  const MoveCase &c = GetParam();
  Board board = boardOf(kStill);
  for (const Put &put : c.changes)
    board.at(put.col, put.row) = {put.kind, put.chained, put.clearing};
  // The starting value is no column, row or direction, so a result that was never written cannot
  // pass for a right one.
  int col = -9, row = -9, direction = -9;
  ASSERT_EQ(rules::FindMove(board, col, row, direction), c.found) << textOf(board);
  if (c.found) {
    EXPECT_EQ(std::make_tuple(col, row, direction), std::make_tuple(c.col, c.row, c.direction));
  }
}

// A gem in the corner has just two neighbours. With a stone at (1, 0) and a chained gem at (0, 1),
// the five-star at (0, 0) has nothing to swap with; on the otherwise plain board it has.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindMoveTest,
    ::testing::Values(MoveCase{"NoneOnAStillBoard", {}, false},
                      // (1, 0) goes right and extends the two beyond.
                      MoveCase{"ASlideAlongTheRow", {{1, 0, 9}, {3, 0, 9}, {4, 0, 9}}, true, 1, 0, 3},
                      // (0, 0) goes up between nothing and the two to the right of its target.
                      MoveCase{"ASideCompletion", {{0, 0, 9}, {1, 1, 9}, {2, 1, 9}}, true, 0, 0, 0},
                      MoveCase{"AChainedGemCannotMove", {{0, 0, 9, true}, {1, 1, 9}, {2, 1, 9}}, false},
                      MoveCase{
                          "AStoneCannotBeMovedInto", {{0, 0, 9}, {0, 1, 20}, {1, 1, 9}, {2, 1, 9}}, false},
                      MoveCase{"AFourStarIsSetOffWhereItStands", {{5, 1, 13}}, true, 5, 1, -1},
                      MoveCase{"AFiveStarWithANeighbour", {{0, 0, 15}}, true, 0, 0, -1},
                      MoveCase{"AFiveStarBoxedInIsNoMove", {{0, 0, 15}, {1, 0, 20}, {0, 1, 1, true}}, false}),
    tv::test::CaseName());

TEST(BoardRulesTest, StarsStartAtEachThresholdItself) {
  CHECKPOINTMESSAGE stage{};
  stage.iOneStarScore = 1000;
  stage.iTwoStarScore = 2000;
  stage.iThreeStarScore = 3000;
  // Each threshold is tried with the score just below it and the score itself, and a score far
  // past the last one still gives three.
  const std::pair<int, int> cases[] = {{0, 0},    {999, 0},  {1000, 1}, {1999, 1},
                                       {2000, 2}, {2999, 2}, {3000, 3}, {99999999, 3}};
  for (auto [score, stars] : cases)
    EXPECT_EQ(rules::StarsFor(stage, score), stars) << score;
}

TEST(BoardRulesTest, GemsFallPastHolesAndTheTopIsLeftEmpty) {
  // Column 0 from the bottom: empty, hole, 3, a 4 still clearing, 5, empty, empty.
  Board board = boardOf(kStill);
  // The index is the row, so the column reads from the bottom up.
  const int column[7] = {-1, 0, 3, 4, -1, 5, -1};
  for (int row = 0; row < 7; ++row)
    board.at(0, row) = {column[row]};
  // The 4 keeps its kind while it clears, so only this flag tells Fall() that it is not a gem to
  // move.
  board.at(0, 3).clearing = true;
  std::vector<std::pair<int, int>> moves; // (from row, to row)
  // The callback runs for gems that change their row, lower ones first: the 3 has to leave row 2
  // before the 5 can land there. The other columns are full, so a call for one of them would be
  // wrong.
  rules::Fall(board, [&](GemPostion from, GemPostion to) {
    EXPECT_EQ(from.col, 0);
    moves.push_back({from.row, to.row});
  });
  // The 3 falls past the hole, the 5 past the clearing 4, which stays where it is.
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{2, 0}, {5, 2}}));
  const int after[7] = {3, 0, 5, 4, -1, -1, -1};
  for (int row = 0; row < 7; ++row)
    EXPECT_EQ(board.at(0, row).kind, after[row]) << "row " << row;
}

TEST(BoardRulesTest, AFiveStarReachesWhatItIsSwappedOnto) {
  // The 25 and the 27 are the enemies with lives, and the 0 is the hole. Of 49 cells these three
  // are spared when two five-stars meet, which leaves 46, the five-star in the bottom-left corner
  // included.
  Board board = boardOf("25 1 2 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n"
                        "1 1 1 1 1 1 1\n1 1 1 1 1 1 1\n15 0 1c 1 1 1 27");
  EXPECT_EQ(rules::FiveStarClears(board, 2), (rules::CellSet{{2, 6}}));
  // Five full rows give 35, the top row 5 and the bottom row 4, together 44.
  EXPECT_EQ(rules::FiveStarClears(board, 1).size(), 44u); // every 1, the chained one too
  EXPECT_TRUE(rules::FiveStarClears(board, rules::kStone).empty());
  // Onto another five-star: all but the hole and the two enemies with lives.
  EXPECT_EQ(rules::FiveStarClears(board, rules::kFiveStar).size(), 46u);
}

TEST(BoardRulesTest, AShuffleLeavesNoLineAndRepeatsForASeed) {
  Board first = boardOf(kStill), second = first;
  first.at(3, 3).kind = rules::kHole;
  second.at(3, 3).kind = rules::kHole;
  srand48(42);
  const auto swaps = rules::ShuffleSwaps(first);
  // The first shuffle has moved the random sequence on, so the seed is set again to give the
  // second board the same draws.
  srand48(42);
  EXPECT_EQ(rules::ShuffleSwaps(second).size(), swaps.size());
  EXPECT_EQ(textOf(first), textOf(second));
  EXPECT_FALSE(swaps.empty());
  // A hole is part of the board's shape and must not be swapped away like a gem.
  EXPECT_EQ(first.at(3, 3).kind, rules::kHole);
  EXPECT_TRUE(rules::AllLines(first).empty()) << textOf(first);
}

TEST(BoardRulesTest, AFreshDealHasAMoveAndNoLine) {
  // A stuck board of three colours with a stone, a chained gem and an enemy that stay put.
  Board board = boardOf(kStill);
  // Folds seven kinds into three: 1, 4 and 7 become 2, 2 and 5 become 3, 3 and 6 become 1.
  for (rules::Cell &cell : board.cells)
    cell.kind = cell.kind % 3 + 1;
  board.at(0, 0) = {rules::kStone};
  board.at(1, 0).chained = true;
  board.at(6, 6) = {rules::kEnemy24};
  int reseeds = 0;
  srand48(7);
  // The callback only counts here and leaves the random sequence alone, so the run depends on the
  // seed above and nothing else.
  ASSERT_TRUE(rules::DealAfresh(board, 3, [&] { ++reseeds; }));
  EXPECT_GE(reseeds, 1);
  int col, row, direction;
  EXPECT_TRUE(rules::FindMove(board, col, row, direction)) << textOf(board);
  EXPECT_TRUE(rules::AllLines(board).empty()) << textOf(board);
  EXPECT_EQ(board.at(0, 0).kind, rules::kStone);
  EXPECT_EQ(board.at(6, 6).kind, rules::kEnemy24);
  // The chain has to stay on its cell; the colour under it is only required to be one of the three
  // in play.
  EXPECT_TRUE(board.at(1, 0).chained);
  EXPECT_GE(board.at(1, 0).kind, 1);
  EXPECT_LE(board.at(1, 0).kind, 3);
}

TEST(BoardRulesTest, AChainCountsForItsGoalAndNotTheColourUnderIt) {
  // Colour goals count from zero, so kind 1 is goal 0 and kind 7 is goal 6. Obstacles and enemies
  // are their own goal number, a chained colour gem is goal 22, and -1 means that the cell counts
  // for no goal. A chained wooden block still counts as wood.
  const std::pair<rules::Cell, int> cases[] = {{{1}, 0},
                                               {{7}, 6},
                                               {{1, true}, 22},
                                               {{rules::kStone}, 20},
                                               {{rules::kWoodBlock}, 21},
                                               {{21, true}, 21},
                                               {{23}, 23},
                                               {{27}, 27},
                                               {{rules::kFourStar}, -1},
                                               {{rules::kHole}, -1},
                                               {{rules::kEmpty}, -1}};
  for (auto [cell, goal] : cases)
    EXPECT_EQ(rules::GoalKind(cell), goal) << cell.kind << (cell.chained ? "c" : "");
}

} // namespace

namespace {

TEST(BoardRulesTest, TheRefillNeverDropsAThirdObstacleOfAKind) {
  // The board holds two of each; on another seed run it holds none, and each kind comes.
  Board full = boardOf(kStill), bare = full;
  for (int kind : {rules::kStone, rules::kWoodBlock, rules::kRoamingEnemy}) {
    // The remainder only spreads the kinds over different columns (20 gives 6, 21 gives 0), so
    // that no pair overwrites another.
    full.at(kind % 7, 1).kind = kind;
    full.at(kind % 7, 2).kind = kind;
  }
  // Four colours with all three obstacle kinds switched on, so the board's contents are the only
  // thing that can hold one back.
  const rules::Refill refill{4, true, true, true};
  std::set<int> fromFull, fromBare;
  srand48(3);
  // So many draws let every allowed kind turn up, and the fixed seed makes the outcome the same on
  // each run. Comparing whole sets shows both that nothing forbidden came and that nothing allowed
  // is missing.
  for (int i = 0; i < 2000; ++i) {
    fromFull.insert(rules::RefillKind(full, refill));
    fromBare.insert(rules::RefillKind(bare, refill));
  }
  EXPECT_EQ(fromFull, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(fromBare, (std::set<int>{1, 2, 3, 4, rules::kStone, rules::kWoodBlock, rules::kRoamingEnemy}));
}

TEST(BoardRulesTest, TheRefillFillsTheEmptyTopUpToAHole) {
  Board board = boardOf(kStill);
  board.at(0, 6).kind = board.at(0, 5).kind = rules::kEmpty;
  // Counting starts at the top and stops at the first cell that is not empty. Here that is the
  // hole itself, so the empty cell below it gets no refill from above.
  board.at(1, 6).kind = rules::kHole;
  board.at(1, 5).kind = rules::kEmpty;
  EXPECT_EQ(rules::EmptyAtTop(board, 0), 2);
  EXPECT_EQ(rules::EmptyAtTop(board, 1), 0);
  EXPECT_EQ(rules::EmptyAtTop(board, 2), 0);
}

// The numbers are what the record asks for, not what lands on the board: one stone or one wood
// still places two. Fields not named here stay zero.
CHECKPOINTMESSAGE stageWith(int stones, int wood, int chains, int enemy, int enemies) {
  CHECKPOINTMESSAGE stage{};
  stage.iColorNum = 5;
  stage.iStone = stones;
  stage.iWood = wood;
  stage.iChain = chains;
  stage.iEnemyType = enemy;
  stage.iEnemyNum = enemies;
  return stage;
}

TEST(BoardRulesTest, AFirstBoardHasNoLineAndRepeatsForASeed) {
  Board first, second;
  srand48(11);
  // The returned list names cells where every colour made a line; with five colours it has to be
  // empty.
  EXPECT_TRUE(rules::Deal(first, 5, [] {}).empty());
  srand48(11);
  rules::Deal(second, 5, [] {});
  EXPECT_EQ(textOf(first), textOf(second));
  EXPECT_TRUE(rules::AllLines(first).empty()) << textOf(first);
  // One colour cannot avoid a line: the cells that had to keep one are named.
  Board one;
  // A cell is stuck when two equal gems lie below it or to its left, so with one colour only cells
  // with both column and row under 2 escape.
  const auto gaveUp = rules::Deal(one, 1, [] {});
  EXPECT_EQ(gaveUp.size(), 49u - 4u) << "all but the four in the bottom-left corner";
}

TEST(BoardRulesTest, ObstaclesGoWhereTheyFitAndApartFromTheLastPlaced) {
  for (long seed : {1L, 2L, 3L, 4L, 5L}) {
    SCOPED_TRACE(seed);
    Board board;
    srand48(seed);
    rules::Deal(board, 5, [] {});
    const rules::Obstacles obstacles =
        rules::PlaceObstacles(board, stageWith(1, 1, 6, rules::kArmouredEnemy, 4), [] {});
    EXPECT_EQ(std::make_tuple(obstacles.stones, obstacles.woods, obstacles.enemies),
              std::make_tuple(2, 2, 4));
    ASSERT_EQ(obstacles.placed.size(), 2u + 2u + 6u + 4u);
    EXPECT_TRUE(obstacles.shortOf.empty());
    // Holds the last wooden block or enemy. Only neighbours in the order of placing are kept
    // apart: after one at (3, 4) the next may use neither column 3 nor row 4, but the one after
    // that may.
    const rules::Placement *last = nullptr;
    for (const rules::Placement &p : obstacles.placed) {
      const rules::Cell &cell = board.at(p.col, p.row);
      EXPECT_TRUE(p.kind != rules::kStone || p.row != 0) << "a stone on the bottom row leaves at once";
      // A chain goes on top of a gem and leaves its kind alone, so the flag is checked instead.
      // The entry is then skipped, as chains take no part in the spacing.
      if (p.kind == rules::kChainGoal) {
        EXPECT_TRUE(cell.chained);
        EXPECT_NE(cell.kind, rules::kStone);
        EXPECT_NE(cell.kind, rules::kWoodBlock);
        continue;
      }
      if (p.kind != rules::kStone) {
        EXPECT_TRUE(!last || (p.col != last->col && p.row != last->row)) << p.col << "," << p.row;
        last = &p;
      }
      EXPECT_EQ(cell.kind, p.kind) << "nothing placed later took the cell";
    }
  }
}

TEST(BoardRulesTest, TheRoamingEnemyStartsWithTwoAndTooManyEnemiesAreCut) {
  Board board;
  srand48(9);
  rules::Deal(board, 5, [] {});
  // Placing changes the board it is given, so the second request needs a copy taken before the
  // first.
  Board crowded = board;
  EXPECT_EQ(rules::PlaceObstacles(board, stageWith(0, 0, 0, rules::kRoamingEnemy, 5), [] {}).enemies, 2);
  const rules::Obstacles cut = rules::PlaceObstacles(crowded, stageWith(0, 0, 0, rules::kEnemy24, 50), [] {});
  // A request that could not be met leaves one entry with the number asked for and the number
  // placed, and the enemy total must be the latter.
  ASSERT_EQ(cut.shortOf.size(), 1u);
  EXPECT_STREQ(cut.shortOf[0].what, "enemies");
  EXPECT_EQ(cut.shortOf[0].count, 50);
  EXPECT_EQ(cut.enemies, cut.shortOf[0].placed);
  EXPECT_LT(cut.enemies, 50);
}

TEST(BoardRulesTest, EnemiesTakeHitsByTheirLives) {
  using Hit = rules::EnemyHit;
  // Kind, lives, shield and expected hit. Lives and shield are the values before the hit, so an
  // enemy is destroyed by the hit that finds both at zero. A jumping enemy and an ordinary gem
  // take no hit at all.
  const std::tuple<int, int, int, Hit> cases[] = {
      {rules::kArmouredEnemy, 2, 0, Hit::Armour},
      {rules::kArmouredEnemy, 1, 0, Hit::Crack},
      {rules::kArmouredEnemy, 0, 0, Hit::Destroyed},
      {rules::kShieldedEnemy, 0, 1, Hit::Crack},
      {rules::kShieldedEnemy, 0, 0, Hit::Destroyed},
      {rules::kEnemy24, 0, 0, Hit::Destroyed},
      {rules::kRoamingEnemy, 0, 0, Hit::Destroyed},
      {rules::kJumpingEnemy, 0, 0, Hit::None},
      {3, 0, 0, Hit::None},
  };
  for (auto [kind, life, shield, hit] : cases)
    EXPECT_EQ(rules::HitOn(kind, life, shield), hit) << kind << " life " << life << " shield " << shield;
  EXPECT_TRUE(rules::HitBesideRemoval(rules::kArmouredEnemy, rules::kEnemy24));
  EXPECT_TRUE(rules::HitBesideRemoval(rules::kEnemy24, rules::kEnemy24));
  EXPECT_FALSE(rules::HitBesideRemoval(rules::kEnemy24, rules::kRoamingEnemy));
  EXPECT_FALSE(rules::HitBesideRemoval(rules::kJumpingEnemy, rules::kJumpingEnemy));
}

} // namespace

namespace {

TEST(BoardRulesTest, PointsStopAtTheScoreCap) {
  // The second case lands exactly on the cap and the third goes one past it, so both the equal and
  // the greater sum are covered. In the last one the cast comes before the multiplication, which
  // keeps the product in 64 bits until AddPoints() cuts it.
  const std::tuple<int, int64_t, int> cases[] = {
      {0, 300, 300},
      {kMaxScore - 100, 100, kMaxScore},
      {kMaxScore - 100, 101, kMaxScore},
      {kMaxScore, 1, kMaxScore},
      {1000, int64_t(2000000) * rules::kStepBonus, kMaxScore}, // a bonus past an int's range
  };
  for (auto [score, points, after] : cases)
    EXPECT_EQ(rules::AddPoints(score, points), after) << score << " + " << points;
}

} // namespace
