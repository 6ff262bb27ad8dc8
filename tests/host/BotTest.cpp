#include "host/Bot.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/GameTimer.h"
#include "host/BoardCommands.h"
#include "host/ScriptRunner.h"
#include "tests/game/board/BoardAssets.h"
#include "tests/game/progress/OpenStage.h"
#include "tests/support/EngineTest.h"

namespace {

class BotTest : public tv::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    board_assets::write(pictures.path());
    tv::FileUtils::shared().setSearchPaths({pictures.path(), TAVRIN_SOURCE_DIR "/assets"});
    isSoundOpen = isMusicOpen = 1;
    addBoardCommands(runner);
    addBotCommands(runner);
    std::string error;
    ASSERT_TRUE(openStage(1, 1, 7, error)) << error;
    gCurrStepMessage.iTaskNum1 = 999; // a stage the bot plays on and does not win
  }

  void TearDown() override {
    EngineTest::TearDown();
    tv::SpriteFrameCache::shared().removeAll();
    tv::TextureCache::shared().removeAllTextures();
    isSoundOpen = isMusicOpen = 0;
  }

  // The first line of text is the top of the board and the last is row 0, so a cell (column, row)
  // counts from the bottom left.
  void setBoard(const std::string &rows) {
    std::istringstream script("set board\n" + rows);
    std::ostringstream errors;
    ASSERT_TRUE(runner.run(script, "test", errors)) << errors.str();
  }

  tv::test::TempDir pictures;
  std::ostringstream output;
  ScriptRunner runner{output};
};

TEST_F(BotTest, ChoosesTheSwapThatRemovesTheMost) {
  // Swapping (2, 0) up makes 1 1 1 1 1 in the bottom row; other swaps make three.
  setBoard("1 2 3 4 5 1 2\n"
           "2 3 4 5 1 5 3\n"
           "3 4 5 1 2 3 5\n"
           "4 5 1 2 3 4 5\n"
           "5 1 2 3 4 5 1\n"
           "2 4 1 3 5 1 2\n"
           "1 1 2 1 1 4 3\n");
  std::optional<Bot::Move> move = Bot::Choose();
  ASSERT_TRUE(move);
  EXPECT_EQ(move->command(), "swap 2 0 up");
  EXPECT_EQ(move->removed, 5);
}

// The star, 13, stands at (5, 0). Swapping (3, 0) up would put 1 1 1 1 in the bottom row, so the
// star is chosen even though a swap removing four is there.
TEST_F(BotTest, SetsOffAFourStarBeforeAnySwap) {
  setBoard("1 2 3 4 5 1 2\n"
           "2 3 4 5 1 2 3\n"
           "3 4 5 1 2 3 4\n"
           "4 5 1 2 3 4 5\n"
           "5 1 2 3 4 5 1\n"
           "1 2 3 1 5 1 2\n"
           "2 1 1 2 1 13 3\n");
  ASSERT_TRUE(Bot::Choose());
  EXPECT_EQ(Bot::Choose()->command(), "tapcell 5 0");
}

TEST_F(BotTest, PlaysTheMovesAskedForAndStopsWhenTheStepsAreUsedUp) {
  std::string error;
  int before = g_pGameTimer->m_iRemain;
  ASSERT_TRUE(runner.runLine("bot 2", error)) << error;
  EXPECT_LE(g_pGameTimer->m_iRemain, before - 1) << output.str();
  EXPECT_EQ(output.str().find("bot: "), 0u);

  // Without a number the bot plays until no steps remain, which needs the large task count from
  // SetUp: a stage won early would stop with steps left.
  ASSERT_TRUE(runner.runLine("bot", error)) << error;
  EXPECT_EQ(g_pGameTimer->m_iRemain, 0) << "on to the end of the steps";
  EXPECT_FALSE(runner.runLine("bot 0", error));
  EXPECT_NE(error.find("MOVES"), std::string::npos);
}

TEST_F(BotTest, TheLookaheadPrefersTheMoveWhoseCascadeItCanSee) {
  // Every move removes three. Swapping (6, 0) up clears the bottom right; the 6 6 above then
  // fall beside the 6 at (3, 0) and clear too. Greedy takes the first move in scan order.
  setBoard("3 4 5 3 5 7 6\n"
           "2 5 6 2 3 6 4\n"
           "5 3 4 7 6 3 2\n"
           "5 6 5 3 7 2 4\n"
           "7 6 5 3 4 5 4\n"
           "3 7 2 4 6 6 7\n"
           "6 2 3 6 7 7 3\n");
  std::mt19937 random(1);
  // This swap brings the 5 of (1, 5) on top of the 5s at (0, 4) and (0, 3).
  EXPECT_EQ(Bot::Choose(Bot::Style::Count, random)->command(), "swap 0 5 right");
  EXPECT_EQ(Bot::Choose(Bot::Style::Greedy, random)->command(), "swap 0 5 right");
  EXPECT_EQ(Bot::Choose(Bot::Style::Lookahead, random)->command(), "swap 6 0 up");
  // The random bot only ever makes one of the four moves the board takes.
  const std::set<std::string> valid = {"swap 0 5 right", "swap 3 0 up", "swap 6 0 up", "swap 6 4 up"};
  std::set<std::string> drawn;
  // Forty draws make missing one of four evenly drawn moves very unlikely, about 4 in 100000, and
  // the fixed seed keeps the outcome the same from run to run.
  for (int i = 0; i < 40; ++i)
    drawn.insert(Bot::Choose(Bot::Style::Random, random)->command());
  EXPECT_EQ(drawn, valid);
}

TEST_F(BotTest, SwipesAFiveStarOntoItsNeighbourSinceOnlyTheGemSwipedFires) {
  // Boards without a line to make: the five-star in the top right corner has its neighbours
  // to its left and below, where the bot's scan starts from; they are colours, or a wooden
  // block and an enemy, onto which the five-star only vanishes.
  const char *const rest = "4 5 1 2 3 4 5\n"
                           "2 3 4 5 1 2 3\n"
                           "5 1 2 3 4 5 1\n"
                           "3 4 5 1 2 3 4\n"
                           "1 2 3 4 5 1 2\n";
  const std::pair<const char *, const char *> tops[] = {
      {"3 4 5 1 2 3 15\n", "1 2 3 4 5 1 2\n"},
      {"3 4 5 1 2 21 15\n", "1 2 3 4 5 1 24\n"},
  };
  for (auto [top, second] : tops) {
    SCOPED_TRACE(top);
    setBoard(std::string(top) + second + rest);
    for (Bot::Style style :
         {Bot::Style::Count, Bot::Style::Random, Bot::Style::Greedy, Bot::Style::Lookahead}) {
      std::mt19937 random(1);
      std::optional<Bot::Move> move = Bot::Choose(style, random);
      ASSERT_TRUE(move);
      EXPECT_EQ(move->command().rfind("swap 6 6 ", 0), 0u) << move->command();
    }
    const int steps = g_pGameTimer->m_iRemain;
    std::string error;
    ASSERT_TRUE(runner.runLine("bot 1", error)) << error;
    EXPECT_EQ(g_pGameTimer->m_iRemain, steps - 1);
    EXPECT_EQ(g_pGameLogic->GetStonesNum(15), 0);
  }
}

TEST_F(BotTest, TheBotCommandTakesAStyle) {
  std::string error;
  EXPECT_TRUE(runner.runLine("bot 2 lookahead", error)) << error;
  EXPECT_NE(output.str().find("bot: "), std::string::npos);
  EXPECT_FALSE(runner.runLine("bot 2 clever", error));
  EXPECT_NE(error.find("styles: count, random, greedy, lookahead"), std::string::npos) << error;
}

} // namespace
