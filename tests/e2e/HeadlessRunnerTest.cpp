#include <gtest/gtest.h>
#include <sys/resource.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SqliteFile.h"

namespace {

using tv::test::ProgramRun;

ProgramRun runTavrin(const std::string &arguments) {
  return tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) + "/tavrin " + arguments);
}

class HeadlessRunner : public ::testing::Test {
protected:
  // Writes the script and returns its path. The file name is fixed, so a second call in the same
  // test replaces the first script.
  std::string script(const std::string &text) {
    std::string path = dir.file("script.txt");
    std::ofstream(path) << text;
    return path;
  }
  std::string saveDir() const { return "--save-dir " + dir.file("save"); }

  // Must outlive the program run, since the script and the save lie in it.
  tv::test::TempDir dir;
};

TEST_F(HeadlessRunner, FollowsAScriptAndDumpsTheScene) {
  ProgramRun run =
      runTavrin("--headless " + saveDir() + " --script " + script("wait 0.5\ndump scene\nquit\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  // The root scene, still showing the logo.
  EXPECT_NE(run.output.find("GameScence tag=-1 pos=(0.0,0.0) size=(1024.0x615.0)"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\n  GameLogo tag=0 "), std::string::npos) << run.output;
  // Half a second of waiting gives 30 frames, so a frame counts as 1/60 s; dump and quit add none.
  EXPECT_NE(run.output.find("Ran 30 frames"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunner, DumpSaveListsTheFreshSave) {
  ProgramRun run = runTavrin("--headless " + saveDir() +
                             " --device-id abc --assets " TAVRIN_BINARY_DIR "/assets --script " +
                             script("dump save\nquit\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  // The hashed identifier of "abc", and the sound switches all on.
  EXPECT_NE(run.output.find("|900150983cd24fb0d6963f7d28e17f72|"), std::string::npos) << run.output;
  // The newlines on both sides make this match a whole line, not part of a longer one.
  EXPECT_NE(run.output.find("\nMusic: 1|0|0|0\n"), std::string::npos) << run.output;
}

// What a headless run stores is stamped with the real date, so a later start in a window
// counts stamina from the right moment; --clock fixes the moment for runs that must repeat.
TEST_F(HeadlessRunner, TheSaveKeepsTheRealDateUnlessTheRunFixesTheClock) {
  struct Case {
    std::string clock;
    long expected; // 0: now
  } cases[] = {{"", 0}, {" --clock 1767225600", 1767225600}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.clock);
    tv::test::TempDir save;
    long before = static_cast<long>(std::time(nullptr));
    ProgramRun run = runTavrin("--headless --save-dir " + save.path() + c.clock + " --script " +
                               script("wait 60\nquit\n"));
    long after = static_cast<long>(std::time(nullptr));
    ASSERT_EQ(run.status, 0) << run.output;
    long stamped = std::stol(tv::test::queryValue(save.file("tav.db"), "select dataLastTime from LocaTime"));
    if (c.expected) {
      EXPECT_EQ(stamped, c.expected);
    } else {
      EXPECT_GE(stamped, before);
      EXPECT_LE(stamped, after + 60);
    }
  }
  EXPECT_EQ(runTavrin("--headless --clock yesterday").status, 2);
}

// A script with no end of line at all is read no further than a line's limit.
TEST_F(HeadlessRunner, AnEndlessScriptLineStopsTheRunSmall) {
  ProgramRun run = runTavrin("--headless " + saveDir() + " --script /dev/zero");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("/dev/zero:1: the line is longer than 4096 characters"), std::string::npos)
      << run.output;
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage); // the largest of this test's programs
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes";
}

TEST_F(HeadlessRunner, ABadScriptLineFailsWithItsLineNumber) {
  std::string path = script("wait 0.1\njump\n");
  ProgramRun run = runTavrin("--headless " + saveDir() + " --script " + path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find(path + ":2: unknown command 'jump'"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunner, BadOptionsAndHelp) {
  // The form is right but map 0 is refused: maps count from 1.
  ProgramRun bad = runTavrin("--stage 0:3");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("--stage wants MAP:STAGE"), std::string::npos) << bad.output;
  ProgramRun help = runTavrin("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: tavrin"), std::string::npos);
  EXPECT_NE(help.output.find("'assets' beside this program"), std::string::npos) << help.output;
}

// A stage row that did not parse would play with no steps and no goals: the game refuses it
// with the place at fault, and the other stages still play.
TEST_F(HeadlessRunner, AStageWhoseRowDidNotParseIsRefused) {
  const std::string assets = dir.file("assets");
  std::filesystem::copy(TAVRIN_BINARY_DIR "/assets", assets, std::filesystem::copy_options::recursive);
  std::ifstream in(assets + "/xml/task_set.xml");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string row = "<task ID=\"3\" str=\"33\"";
  ASSERT_NE(text.find(row), std::string::npos);
  text.replace(text.find(row), row.size(), "<task ID=\"3\" str=\"2x\"");
  std::ofstream(assets + "/xml/task_set.xml") << text;
  ProgramRun refused = runTavrin("--headless --mode local --stage 2:3 --assets " + assets + " " + saveDir() +
                                 " --script " + script("quit\n"));
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_NE(
      refused.output.find("tavrin: stage 2:3 cannot be played: xml/task_set.xml:15:16: attribute str is "
                          "\"2x\", not a decimal integer"),
      std::string::npos)
      << refused.output;
  ProgramRun other = runTavrin("--headless --mode local --stage 2:2 --assets " + assets + " " + saveDir() +
                               " --script " + script("quit\n"));
  EXPECT_EQ(other.status, 0) << other.output;
}

// As the README has it: no --assets, no environment, a settings file of no help.
TEST_F(HeadlessRunner, FindsTheBuiltAssetsBesideTheProgram) {
  // env -u takes TAVRIN_ASSETS out of the environment, and the settings folder is pointed at the
  // temporary one, so neither the caller's variable nor the user's own settings can supply the
  // asset folder.
  ProgramRun run = tv::test::runProgram("env -u TAVRIN_ASSETS XDG_CONFIG_HOME=" + dir.path() + " " +
                                        TAVRIN_BINARY_DIR "/tavrin --headless --stage 2:3 --seed 5 " +
                                        saveDir() + " --script " + script("dump board\nquit\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("not among the assets"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunner, PlayTalksToTheServiceGiven) {
  // Nothing answers there: Play ends at the reconnect dialog.
  ProgramRun run =
      runTavrin("--headless --assets " TAVRIN_BINARY_DIR "/assets --service http://127.0.0.1:1/ " +
                saveDir() + " --script " +
                script("wait-for play_Button 5\nwait 0.6\ntap play_Button\nwait-for re_Button 20\nquit\n"));
  // The exit status is the only thing checked, so the test rests on the script's waits, the last
  // of them for the dialog's re_Button.
  EXPECT_EQ(run.status, 0) << run.output;
}

} // namespace
