// Stages played as a player plays them, by script against the real program: from the
// opening dialogue to the results.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

tv::test::ProgramRun play(const tv::test::TempDir &dir, const std::string &stage, const std::string &lines) {
  std::string script = dir.file("play.txt");
  std::ofstream(script) << lines;
  return tv::test::runProgram(
      std::string(TAVRIN_BINARY_DIR) + "/tavrin --headless --assets " TAVRIN_BINARY_DIR "/assets --stage " +
      stage + " --clock 1767225600 --seed 11 --save-dir " + dir.file("save") + " --script " + script);
}

TEST(StageFlow, TheFirstStageIsPlayedFromItsDialogueToItsResults) {
  tv::test::TempDir dir;
  tv::test::ProgramRun run = play(dir, "1:1",
                                  "wait-for GamePlot 5\n"
                                  "tap-through\n"          // the opening dialogue and the tutorial
                                  "wait-for task_Root 5\n" // the goal panel
                                  "bot\n"
                                  "dump stage\n"
                                  "wait-for GamePlot 30\n" // the closing dialogue, after the bonus
                                  "tap-through\n"
                                  "wait-for 18 10\n" // the results
                                  "quit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\"over\":true,\"won\":true,\"cleared\":true"), std::string::npos) << run.output;
}

TEST(StageFlow, AStageLostByItsStepsWithTheOfferDeclinedReachesTheResultsNotCleared) {
  tv::test::TempDir dir;
  // The bot does not meet this stage's goals in its steps (seed 11): the offer comes.
  tv::test::ProgramRun run = play(dir, "1:7",
                                  "tap-through\n"
                                  "wait 3\n"
                                  "bot\n"
                                  "wait-for cancel_Button 5\n"
                                  "dump stage\n"
                                  "tap cancel_Button\n"
                                  "wait-for 18 10\n"
                                  "quit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("\"remain\":0"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"won\":false,\"cleared\":false"), std::string::npos) << run.output;
}

} // namespace
