#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

// A player's walk through the shell, as a script: every `wait-for` and `tap NAME` fails the
// run when its screen or button is not there. The back key brings up the quit dialog on
// each screen, and No takes it away again.
const char kWalk[] = R"(wait-for logo_1 4
wait-for play_Button 4
wait 0.6
key back
tap no_Button
tap option_Button
wait-for player_Button 2
key back
tap no_Button
tap player_Button
wait-for name_Root 2
key back
tap no_Button
tap head2_Image
tap quit_Button
tap close_Button
wait-for play_Button 2
tap help_Button
wait-for help_Panel 2
key back
tap no_Button
tap help_Panel
tap help_Panel
tap help_Panel
tap help_Panel
tap help_Panel
tap quit_Button
tap play_Button
wait-for map_Root 5
key back
tap no_Button
dump scene
quit
)";

// The whole road of a first stage: logo, main menu, Play, the map, the stage from its
// dialogue to the results, the map again with the next stage open, and back to the menus;
// the back key brings up the quit dialog on every screen on the way.
const char kRoad[] = R"(wait-for logo_1 4
wait-for play_Button 4
wait 0.6
tap play_Button
wait-for map_Root 5
wait 6
key back
tap no_Button
tap m_1
wait-for GamePlot 5
key back
tap no_Button
tap-through
wait-for task_Root 5
wait 3
key back
tap no_Button
bot
wait-for GamePlot 60
tap-through
wait-for 18 10
wait 5
key back
tap no_Button
tap next_Button
wait-for map_Root 10
wait 2
tap close_Button
wait-for play_Button 5
tap option_Button
wait-for player_Button 2
key back
tap no_Button
tap player_Button
wait-for name_Root 2
key back
tap no_Button
tap quit_Button
tap close_Button
wait-for play_Button 2
dump scene
quit
)";

TEST(ShellRoad, AFirstStageAndBackToTheMenus) {
  tv::test::TempDir dir;
  std::string script = dir.file("road.txt");
  std::ofstream(script) << kRoad;
  tv::test::ProgramRun run =
      tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) +
                           "/tavrin --headless --assets " TAVRIN_BINARY_DIR "/assets --save-dir " +
                           dir.file("save") + " --mode local --clock 1767225600 --seed 3 --script " + script);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\n  MainMenu tag=2 "), std::string::npos) << run.output;
}

class ShellWalk : public ::testing::TestWithParam<const char *> {
protected:
  tv::test::TempDir dir;
};

TEST_P(ShellWalk, FromTheLogoThroughTheMenusToTheMap) {
  std::string script = dir.file("walk.txt");
  std::ofstream(script) << kWalk;
  tv::test::ProgramRun run =
      tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) +
                           "/tavrin --headless --assets " TAVRIN_BINARY_DIR "/assets --save-dir " +
                           dir.file("save") + " " + GetParam() + " --script " + script);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\n  MyMap tag=3 "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("MainMenu tag=2"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Modes, ShellWalk, ::testing::Values("--mode local", "--mode online"),
                         [](const auto &info) { return std::string(info.param).substr(7); });

} // namespace
