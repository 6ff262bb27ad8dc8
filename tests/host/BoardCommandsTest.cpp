/*
 * Drives a real stage through script commands such as swap, tapcell, set board and dump, and
 * compares the printed board with the state of the game objects. A test opens a stage with a map,
 * a stage number and a seed, then sends single lines through the runner, or whole scripts where
 * set board needs the lines after it. The commands return once the board has settled, so a test
 * can look at the result directly. The stage is reached through globals shared by all tests, so
 * only one can be open at a time.
 */
#include "host/BoardCommands.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <sstream>

#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/GameTimer.h"
#include "game/stage/TotalLayer.h"
#include "host/ScriptRunner.h"
#include "tests/game/board/BoardAssets.h"
#include "tests/game/progress/OpenStage.h"
#include "tests/support/EngineTest.h"

namespace {

using Grid = std::array<std::array<int, 7>, 7>; // [row][col], row 0 at the bottom

// The real stage data with stand-in pictures.
class BoardCommandsTest : public tv::test::EngineTest {
protected:
  // The engine is set up before files and commands are added. The temporary directory is listed
  // ahead of the assets, which supply the stage data.
  void SetUp() override {
    EngineTest::SetUp();
    board_assets::write(pictures.path());
    tv::FileUtils::shared().setSearchPaths({pictures.path(), TAVRIN_SOURCE_DIR "/assets"});
    isSoundOpen = isMusicOpen = 1;
    addBoardCommands(runner);
  }

  // The texture and frame caches are shared objects that outlive the fixture, while the pictures
  // directory belongs to one test. Emptying them keeps one test's pictures from reaching the next,
  // and the sound switches go back to 0 for the same reason.
  void TearDown() override {
    EngineTest::TearDown();
    tv::SpriteFrameCache::shared().removeAll();
    tv::TextureCache::shared().removeAllTextures();
    isSoundOpen = isMusicOpen = 0;
  }

  // Clears the output first, so the returned text comes from this command alone. A failing command
  // marks the test as failed but does not stop it.
  std::string run(const std::string &line) {
    std::string error;
    output.str("");
    EXPECT_TRUE(runner.runLine(line, error)) << line << ": " << error;
    return output.str();
  }

  // For commands that must fail: returns the reason the runner gave, and fails the test if the
  // command was accepted.
  std::string runError(const std::string &line) {
    std::string error;
    EXPECT_FALSE(runner.runLine(line, error)) << line;
    return error;
  }

  // Reads the printed board back into numbers. The dump prints the top row first, so the first
  // line goes to row 6. This suits boards of plain numbers: a chained cell such as 1c stops the
  // reading and leaves the cells after it at 0.
  Grid board() {
    Grid grid{};
    std::istringstream in(run("dump board"));
    for (int row = 6; row >= 0; --row)
      for (int col = 0; col < 7; ++col)
        in >> grid[row][col];
    return grid;
  }

  // Tests each cell as the left or lower end of a line, so a line of four or five is found by its
  // first three cells.
  static bool hasLine(const Grid &g) {
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 7; ++c) {
        int k = g[r][c];
        // Only the colours 1 to 7 form lines here; empty cells, stars and blocks are passed over.
        if (k < 1 || k > 7)
          continue;
        // The bound comes before the reads: from 4 the check looks at 5 and 6, the last index, and
        // from 5 it would leave the grid.
        if ((c <= 4 && g[r][c + 1] == k && g[r][c + 2] == k) ||
            (r <= 4 && g[r + 1][c] == k && g[r + 2][c] == k))
          return true;
      }
    return false;
  }

  // The first rightward or upward swap of two colours that does (or does not) make a line.
  static bool findSwap(const Grid &g, bool makesLine, int &col, int &row, std::string &dir) {
    // Going only right and up still visits each neighbouring pair once, since a left or down swap
    // is the same pair seen from the other cell. The scan runs column by column from the bottom
    // left, so a given grid yields the same swap each time. The outputs are set only when it
    // returns true.
    for (int c = 0; c < 7; ++c)
      for (int r = 0; r < 7; ++r)
        for (auto [dc, dr, name] : {std::tuple{1, 0, "right"}, {0, 1, "up"}}) {
          // Besides pairs that reach over the edge or hold a kind above 7, equal kinds are
          // skipped, because exchanging them changes nothing.
          if (c + dc > 6 || r + dr > 6 || g[r][c] > 7 || g[r + dr][c + dc] > 7 ||
              g[r][c] == g[r + dr][c + dc])
            continue;
          Grid swapped = g;
          std::swap(swapped[r][c], swapped[r + dr][c + dc]);
          if (hasLine(swapped) == makesLine) {
            col = c, row = r, dir = name;
            return true;
          }
        }
    return false;
  }

  tv::test::TempDir pictures;
  std::ostringstream output;
  // Constructed with output, so output has to be declared before it.
  ScriptRunner runner{output};
};

TEST_F(BoardCommandsTest, OpensTheStageFromTheStageDataWithAFullBoardAndPlayRunning) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  EXPECT_EQ(g_iCheckpointID, 1);
  ASSERT_TRUE(g_pGameLogic);
  EXPECT_TRUE(g_pGameLogic->m_bStageRunning);
  // This stage is limited by steps, so the counter starts at the number of steps in the stage
  // data.
  EXPECT_EQ(g_pGameTimer->m_iRemain, gCurrStepMessage.iStep);
  EXPECT_EQ(g_pGameLogic->m_iColorNum, gCurrentcheckpoint.iColorNum);

  std::string dump = run("dump board");
  std::istringstream lines(dump);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    std::istringstream kinds(line);
    int n = 0;
    for (int kind; kinds >> kind; ++n)
      EXPECT_TRUE(kind >= 1 && kind <= gCurrentcheckpoint.iColorNum) << line;
    EXPECT_EQ(n, 7) << line;
    // Cells are parted by a single space. Reading numbers with >> would not notice a second one,
    // so the text itself is searched.
    EXPECT_EQ(line.find("  "), std::string::npos);
  }
  EXPECT_EQ(count, 7);
  // A fresh board must not hold a finished line, or it would start to resolve before the player
  // moves.
  EXPECT_FALSE(hasLine(board()));
}

TEST_F(BoardCommandsTest, TheSameSeedGivesTheSameBoard) {
  std::string error;
  ASSERT_TRUE(openStage(2, 3, 7, error)) << error;
  Grid first = board();
  // A second stage is refused while one is open, so the first is taken out of the scene and a
  // frame is run before the next opening.
  g_pGTotalLayer->removeFromParent();
  frame();
  tv::Clock::useVirtualTime();
  ASSERT_TRUE(openStage(2, 3, 7, error)) << error;
  EXPECT_EQ(board(), first);
  g_pGTotalLayer->removeFromParent();
  frame();
  ASSERT_TRUE(openStage(2, 3, 8, error)) << error;
  EXPECT_NE(board(), first);
}

TEST_F(BoardCommandsTest, ASwapThatMakesALineIsResolvedAndOneThatDoesNotSlidesBack) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  int steps = g_pGameTimer->m_iRemain;

  Grid before = board();
  int col = 0, row = 0;
  std::string dir;
  ASSERT_TRUE(findSwap(before, false, col, row, dir));
  run("swap " + std::to_string(col) + " " + std::to_string(row) + " " + dir);
  // The swap makes no line, so the gems are back in place when the command returns, and no step is
  // used.
  EXPECT_EQ(board(), before);
  EXPECT_EQ(g_pGameTimer->m_iRemain, steps);

  // The grid read at the start still describes the board, because the refused swap left it
  // unchanged.
  ASSERT_TRUE(findSwap(before, true, col, row, dir));
  run("swap " + std::to_string(col) + " " + std::to_string(row) + " " + dir);
  Grid after = board();
  EXPECT_NE(after, before);
  // Cascades are over when the command returns: no line is left, and the loop below checks that no
  // cell stayed empty.
  EXPECT_FALSE(hasLine(after));
  EXPECT_EQ(g_pGameTimer->m_iRemain, steps - 1);
  // A lower bound only, since gems that fall in may form more lines and add to the score.
  EXPECT_GE(g_pGameLogic->m_iStageScore, 300);
  for (const auto &line : after)
    for (int kind : line)
      EXPECT_GE(kind, 1);
}

TEST_F(BoardCommandsTest, BadCommandsAndStagesAreRefusedWithAReason) {
  // These two must come before the first successful openStage, as they rely on no stage being
  // open.
  EXPECT_NE(runError("swap 1 1 left").find("no stage is open"), std::string::npos);
  EXPECT_NE(runError("dump board").find("no stage is open"), std::string::npos);
  std::string error;
  EXPECT_FALSE(openStage(14, 1, 1, error));
  EXPECT_NE(error.find("maps are 1..13"), std::string::npos) << error;
  EXPECT_FALSE(openStage(1, 11, 1, error));
  EXPECT_NE(error.find("map 1 has 10 stages"), std::string::npos) << error;

  // Also shows that the refusals above left nothing open, since otherwise this call would be
  // refused too.
  ASSERT_TRUE(openStage(1, 1, 1, error)) << error;
  EXPECT_FALSE(openStage(1, 2, 1, error));
  EXPECT_NE(error.find("already open"), std::string::npos);
  // Columns and rows run from 0 to 6, so 7 and -1 are just outside. The others have an unknown
  // direction, a missing one, and a letter for a number.
  for (const char *line : {"swap 7 0 left", "swap -1 0 left", "swap 1 1 sideways", "swap 1 1", "swap a 1 up"})
    EXPECT_NE(runError(line), "");
  EXPECT_NE(runError("dump board now").find("takes no arguments"), std::string::npos);
  EXPECT_NE(runError("swap 1 1 sideways").find("left, right, up or down"), std::string::npos);
}

TEST_F(BoardCommandsTest, AStageWithoutTheBoardsPicturesIsRefused) {
  tv::test::TempDir empty;
  tv::FileUtils::shared().setSearchPaths({empty.path()});
  std::string error;
  EXPECT_FALSE(openStage(1, 1, 1, error));
  EXPECT_NE(error.find("UI/main/gem.plist"), std::string::npos) << error;
  // The refusal comes without a half-built stage left in the global.
  EXPECT_FALSE(g_pGTotalLayer);
}

// A grid with every cell code `set board` takes and no line of three.
const char *const kEveryCode = "1 2 3 4 5 6 7\n"
                               "13 15 20 21 23 24 25\n"
                               "26 27 1c 2c 13c 15c 23c\n"
                               "24c 25c 26c 27c 3c 0 4\n"
                               "5 6 7 1 2 3 4\n"
                               "6 7 1 2 3 4 5\n"
                               "7 1 2 3 4 5 6\n";

TEST_F(BoardCommandsTest, SetBoardTakesWhatDumpBoardPrints) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  // The grid lines belong to the set board command, so the script goes to run() as a stream; a
  // single runLine() has no lines to follow it.
  std::istringstream script(std::string("set board\n") + kEveryCode + "dump board\n");
  std::ostringstream errors;
  ASSERT_TRUE(runner.run(script, "test", errors)) << errors.str();
  EXPECT_EQ(output.str(), kEveryCode);
  // GemAt takes the column first. The first grid line is row 6, so row 5 is the second line, whose
  // last code is 25.
  EXPECT_EQ(GameLogic::GemAt(6, 5)->m_iEnemyLife, 2);   // a kind-25 enemy with its lives
  EXPECT_EQ(GameLogic::GemAt(1, 4)->m_iEnemyShield, 1); // a kind-27 enemy with its shield
  EXPECT_TRUE(GameLogic::GemAt(2, 4)->m_bChain);
  EXPECT_TRUE(GameLogic::GemAt(2, 4)->m_pChainSprite);
  // And back again: the board it printed is the board it takes.
  std::istringstream again(std::string("set board\n") + output.str());
  // The script above has already copied the printed grid, so the output can be cleared for the
  // next dump.
  output.str("");
  ASSERT_TRUE(runner.run(again, "test", errors)) << errors.str();
  EXPECT_EQ(run("dump board"), kEveryCode);
}

TEST_F(BoardCommandsTest, AMalformedGridIsRefusedAndTheBoardStaysAsItWas) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  const std::string before = run("dump board");
  const std::string good = "1 2 3 4 5 1 2\n";
  struct Case {
    std::string grid;
    const char *says;
  } cases[] = {
      {good + good + good + good + good + good, "wants 7 lines after it"},
      {good + good + good + "1 2 3 4 5 1\n" + good + good + good, "line 4 (row 3) has 6 cells"},
      {good + good + good + good + good + good + "1 2 8 4 5 1 2\n", "'8' is not a cell code"},
      {good + "x 2 3 4 5 1 2\n" + good + good + good + good + good, "line 2 (row 5), column 0: 'x'"},
      {good + good + good + good + good + good + "-1 2 3 4 5 1 2\n", "'-1' is not a cell code"},
      {good + good + good + good + good + good + "20c 2 3 4 5 1 2\n", "a stone cannot be chained"},
      {good + good + good + good + good + good + "1 2 3 4 5 1 2 3\n", "has 8 cells"},
  };
  for (const Case &c : cases) {
    std::istringstream script("set board\n" + c.grid);
    std::ostringstream errors;
    EXPECT_FALSE(runner.run(script, "test", errors)) << c.grid;
    EXPECT_NE(errors.str().find(c.says), std::string::npos) << errors.str();
    // The grid is taken whole or not at all: where the fault is in the last line, the six good
    // lines above it must not reach the board either.
    EXPECT_EQ(run("dump board"), before);
  }
  EXPECT_NE(runError("set board 1").find("takes no arguments"), std::string::npos);
  EXPECT_NE(runError("set board").find("wants 7 lines"), std::string::npos);
}

// The five upper rows of a board on which the tests' swaps in the two rows below happen.
const char *const kTopRows = "1 2 3 4 5 1 2\n"
                             "2 3 4 5 1 2 3\n"
                             "3 4 5 1 2 3 4\n"
                             "4 5 1 2 3 4 5\n"
                             "5 1 2 3 4 5 1\n";

TEST_F(BoardCommandsTest, ALineOfFourMakesAFourStarThatATapSetsOff) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  gCurrStepMessage.iTaskNum1 = 999; // the cascades must not win the stage and start its bonus
  // Swapping (3, 1) down completes 1 1 _ 1 1 in the bottom row: a four-star at (3, 0).
  std::istringstream script(std::string("set board\n") + kTopRows +
                            "1 2 3 1 5 1 2\n"
                            "2 1 1 2 1 4 3\n"
                            "swap 3 1 down\n");
  // The swap exchanges the 1 at (3, 1) with the 2 below it, which turns the bottom row into 2 1 1
  // 1 1 4 3. The four-star appears in the cell the moved gem came to.
  std::ostringstream errors;
  ASSERT_TRUE(runner.run(script, "test", errors)) << errors.str();
  EXPECT_EQ(GameLogic::GemAt(3, 0)->m_iType, 13);
  const int score = g_pGameLogic->m_iStageScore;
  // Four gems at 150 each, 600 in all. The exact value also shows that this grid starts no cascade
  // after the swap, which would have added points.
  EXPECT_EQ(score, 4 * 150);
  run("tapcell 3 0");
  // The four-star and its three neighbours on the board book 200 each, before any cascade.
  EXPECT_GE(g_pGameLogic->m_iStageScore, score + 4 * 200);
  // The star is used up and its cell has been filled again.
  EXPECT_NE(GameLogic::GemAt(3, 0)->m_iType, 13);
  rapidjson::Document stage;
  stage.Parse(run("dump stage").c_str());
  ASSERT_TRUE(stage.IsObject());
  EXPECT_EQ(stage["score"].GetInt(), g_pGameLogic->m_iStageScore);
  // The score on display has caught up with the real one by the time the command returns.
  EXPECT_EQ(stage["shown"].GetInt(), g_pGameLogic->m_iStageScore);
  EXPECT_TRUE(stage["still"].GetBool());
}

TEST_F(BoardCommandsTest, TwoTapcellsOnNeighboursSwapThem) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  Grid before = board();
  int col = 0, row = 0;
  std::string dir;
  ASSERT_TRUE(findSwap(before, true, col, row, dir));
  int steps = g_pGameTimer->m_iRemain;
  run("tapcell " + std::to_string(col) + " " + std::to_string(row));
  // The first tap only selects the gem, so nothing on the board has moved yet.
  EXPECT_EQ(board(), before);
  // findSwap answers only with right or up, so the neighbour is one column or one row further; the
  // comparison adds 1 or 0.
  run("tapcell " + std::to_string(col + (dir == "right")) + " " + std::to_string(row + (dir == "up")));
  EXPECT_NE(board(), before);
  EXPECT_EQ(g_pGameTimer->m_iRemain, steps - 1);
  for (const char *line : {"tapcell 7 0", "tapcell 1", "tapcell a b"})
    EXPECT_NE(runError(line).find("wants COL ROW"), std::string::npos) << line;
}

TEST_F(BoardCommandsTest, AWinningMoveHandsTheBoardToTheEndSequenceWithoutWaitingForIt) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  gCurrStepMessage.iTaskType1 = 0; // the colour-1 gems
  // Set after opening, so that the goal is met by exactly the three gems of the prepared swap: the
  // bottom row goes from 2 1 1 2 4 5 3 to 2 1 1 1 4 5 3.
  gCurrStepMessage.iTaskNum1 = 3;
  // Swapping (3, 1) down completes 1 1 1 in the bottom row.
  std::istringstream script(std::string("set board\n") + kTopRows +
                            "3 2 3 1 5 4 2\n"
                            "2 1 1 2 4 5 3\n"
                            "swap 3 1 down\n");
  std::ostringstream errors;
  ASSERT_TRUE(runner.run(script, "test", errors)) << errors.str();
  // The command returns with the stage decided and the bonus not yet begun, so a script is not
  // held up by the end sequence.
  EXPECT_TRUE(g_pGameLogic->m_bStageOver);
  EXPECT_FALSE(g_pGameLogic->m_bBonusStarted) << "the bonus is the end sequence's, not the move's";
}

TEST_F(BoardCommandsTest, AMoveIsWaitedForWhileTheBoardKeepsChangingAndNotWhenItStandsBusy) {
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
  gCurrStepMessage.iTaskNum1 = 999;
  GameLogic *board = g_pGameLogic;
  board->SetGemKind(GameLogic::GemAt(0, 0), 20); // a tap on a stone only waits
  // A cascade that goes on for 30 s: a gem falling, a cell changing every second.
  GemClass *falling = GameLogic::GemAt(6, 6);
  falling->m_bMoving = true;
  int changes = 0;
  // Each tick recolours (6, 5) as 1 or 2 in turn, so the board differs from one second to the
  // next. The 30th tick makes ++changes < 30 false, which ends the movement.
  board->schedule(
      [&](float) {
        board->SetGemKind(GameLogic::GemAt(6, 5), 1 + changes % 2);
        falling->m_bMoving = ++changes < 30;
      },
      "cascade", 1.0f);
  run("tapcell 0 0");
  // Exactly 30: the command neither gave up during the changes nor waited on after the gem came to
  // rest.
  EXPECT_EQ(changes, 30);
  // With the schedule gone, the gem still counts as moving but no cell changes. That is the stuck
  // board on which the wait must end with an error.
  board->unschedule("cascade");
  falling->m_bMoving = true;
  EXPECT_NE(runError("tapcell 0 0").find("did not settle"), std::string::npos);
  // Puts the flag back so the stage is not torn down with a gem still marked as moving.
  falling->m_bMoving = false;
}

TEST_F(BoardCommandsTest, DumpStageIsOneLineOfJsonWithTheStagesState) {
  EXPECT_NE(runError("dump stage").find("no stage is open"), std::string::npos);
  std::string error;
  ASSERT_TRUE(openStage(1, 4, 7, error)) << error; // a time stage
  std::string line = run("dump stage");
  // The first newline is also the last character, so the whole state is on one line.
  ASSERT_EQ(line.find('\n'), line.size() - 1);
  rapidjson::Document stage;
  stage.Parse(line.c_str());
  ASSERT_TRUE(stage.IsObject()) << line;
  EXPECT_EQ(stage["map"].GetInt(), 1);
  EXPECT_EQ(stage["stage"].GetInt(), 4);
  EXPECT_EQ(stage["time"].GetInt(), gCurrentcheckpoint.iTime);
  EXPECT_GT(stage["time"].GetInt(), 0);
  // In a time stage the same counter holds the remaining time instead of steps.
  EXPECT_EQ(stage["remain"].GetInt(), g_pGameTimer->m_iRemain);
  EXPECT_EQ(stage["score"].GetInt(), 0);
  ASSERT_TRUE(stage["stars"].IsArray());
  EXPECT_EQ(stage["stars"].Size(), 3u);
  EXPECT_TRUE(stage["reiki"].IsNumber());
  EXPECT_FALSE(stage["double"].GetBool());
  ASSERT_EQ(stage["goals"].Size(), 3u);
  for (const auto &goal : stage["goals"].GetArray())
    EXPECT_TRUE(goal["kind"].IsInt() && goal["target"].IsInt() && goal["count"].IsInt());
  EXPECT_TRUE(stage["running"].GetBool());
  EXPECT_TRUE(stage["still"].GetBool());
  for (const char *key : {"over", "won", "cleared"})
    EXPECT_FALSE(stage[key].GetBool()) << key;
  EXPECT_NE(runError("dump stage now").find("takes no arguments"), std::string::npos);
}

// Needs no stage or engine. Both numbers must be plain digits from 1 up: signs, spaces, a third
// part and a value too large for an int are refused.
TEST(MapStageTest, OnlyTwoNumbersFromOneAreAStage) {
  int map = 0, stage = 0;
  for (const char *text :
       {"1", "1:", ":1", "1:x", "x:1", "1:1:1", "0:1", "1:0", "-1:1", "+1:1", " 1:1", "1:99999999999"})
    EXPECT_FALSE(ParseMapStage(text, map, stage)) << text;
  ASSERT_TRUE(ParseMapStage("12:7", map, stage));
  EXPECT_EQ(map, 12);
  EXPECT_EQ(stage, 7);
}

} // namespace
