// The collection screens as a player reaches them: from the world map, after a stage.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

// A fresh local save: the first stage won with the bot, then the career from the map, where
// the seven-beast achievement (a fresh save holds all eight) is collected, tapped twice.
const char kCareerWalk[] = R"(wait-for play_Button 6
wait 0.6
tap play_Button
wait-for map_Root 5
wait 6
tap m_1
wait-for GamePlot 5
tap-through
wait-for task_Root 5
bot
wait-for GamePlot 60
tap-through
wait-for 18 10
wait 5
tap next_Button
wait-for map_Root 10
wait 6
tap career_Button
wait-for records 5
tap achievements
wait 1
swipe 600 150 600 420
wait 2
tap achievement14
wait 0.5
tap achievement14
dump save
quit
)";

TEST(CollectionWalk, TheCareerCountsTheStagePlayedAndPaysAnAchievementOnce) {
  tv::test::TempDir dir;
  std::string script = dir.file("walk.txt");
  std::ofstream(script) << kCareerWalk;
  tv::test::ProgramRun run =
      tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) +
                           "/tavrin --headless --assets " TAVRIN_BINARY_DIR
                           "/assets --mode local --clock 1767225600 --seed 3 --save-dir " +
                           dir.file("save") + " --script " + script);
  ASSERT_EQ(run.status, 0) << run.output;
  // CareerPage: ID, points, money, stone, wood, golds, chain, time, rounds, ...: one stage played,
  // its score (the bot's on stage 1:1 with seed 3) in the total.
  EXPECT_NE(run.output.find("CareerPage: 1|20900|0|0|0|0|0|1|1|"), std::string::npos) << run.output;
  // The seven-beast flag (the third) collected; the gold of the first win and 50 more, once.
  EXPECT_NE(run.output.find("CareerUnlock: 1|1|1|2|"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Otherdata: 1|550|"), std::string::npos) << run.output;
}

} // namespace
