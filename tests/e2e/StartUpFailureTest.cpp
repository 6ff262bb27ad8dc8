// What the player sees when the game cannot start as it should, and the runner's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

using tv::test::ProgramRun;

// gtest builds a new fixture object for each test, so the temporary folder and the script counter
// start afresh and no save carries over from one test to the next.
class StartUpFailure : public ::testing::Test {
protected:
  // Runs tavrin headless on the built assets (or `assets`), by default with a save folder of its own.
  ProgramRun tavrin(const std::string &arguments, const std::string &assets = TAVRIN_BINARY_DIR "/assets",
                    const std::string &saveDir = "") {
    // The variable is taken out of the child's environment so that a developer's own setting
    // cannot reach the run. The arguments go into the command line unquoted, so one string may
    // hold several options.
    return tv::test::runProgram("env -u TAVRIN_ASSETS " TAVRIN_BINARY_DIR "/tavrin --headless --save-dir " +
                                (saveDir.empty() ? save() : saveDir) + " --assets " + assets + " " +
                                arguments);
  }
  std::string script(const std::string &text) {
    // The counter rises before use, so the first file is script1.txt. Each call needs a file of
    // its own because the table of refusals below writes several scripts before the first of them
    // runs.
    std::string path = dir.file("script" + std::to_string(++scripts) + ".txt");
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the path is handed on.
    std::ofstream(path) << text;
    return path;
  }
  int scripts = 0;
  std::string save() const { return dir.file("save"); }

  tv::test::TempDir dir;
};

TEST_F(StartUpFailure, WithoutStageDataTheGameStopsAndMakesNoSave) {
  // The folder exists but is empty, so the run meets missing stage data and not a missing folder.
  std::filesystem::create_directories(dir.file("no-assets"));
  ProgramRun run = tavrin("--script " + script("dump save\nquit\n"), dir.file("no-assets"));
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("stage data (xml/check_point.xml) is missing"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(save() + "/tav.db"));
}

TEST_F(StartUpFailure, AnUnreadableSaveIsKeptAndTheNewOneDumps) {
  std::filesystem::create_directories(save());
  std::ofstream(save() + "/tav.db") << std::string(3000, 'x');
  ProgramRun run = tavrin("--script " + script("dump save\nquit\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  // The search stops at the hyphen, so whatever the program appends to keep the name apart is left
  // open.
  EXPECT_NE(run.output.find("The save could not be read. It was kept as " + save() + "/tav.db.unreadable-"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\nMusic: 1|0|0|0\n"), std::string::npos) << run.output;
}

TEST_F(StartUpFailure, ASaveFolderThatCannotBeWrittenIsReported) {
  // A plain file stands where a parent folder is needed, so the save folder cannot be made
  // whatever rights the user running the test has.
  std::ofstream(dir.file("file")) << "x";
  ProgramRun run = tavrin("--script " + script("dump save\nquit\n"), TAVRIN_BINARY_DIR "/assets",
                          dir.file("file") + "/save");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("cannot be written"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("there is no save in"), std::string::npos) << run.output;
}

// SDL finds a window system even without a display: an offscreen one nobody would see.
TEST_F(StartUpFailure, WithoutADisplayTheGamePlaysTheHeadlessDemoInsteadOfAnUnseenWindow) {
  // The fixture's tavrin() would pass --headless, which is just what the program has to decide
  // here by itself, so the command is built by hand.
  ProgramRun run = tv::test::runProgram(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " TAVRIN_BINARY_DIR "/tavrin --save-dir " +
      save() + " --shots " + dir.file("shots") + " --assets " TAVRIN_BINARY_DIR "/assets");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("No window could be opened (no display was found): running headless instead."),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Headless demo: stage 1:1"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir.file("shots/01-opening-dialogue.png"))) << run.output;
}

TEST_F(StartUpFailure, TheRunnerRefusesWhatItCannotDo) {
  // With "wait " in front the line has 4005 characters, under the limit of 4096, so the number is
  // refused and not the line.
  std::string longToken(4000, 'z'); // within a line's limit
  struct Case {
    const char *name;
    std::string arguments;
    std::string expected;
  };
  const Case cases[] = {
      {"a wait beyond the limit", "--script " + script("wait 1e14\n"), "wait: waits at most 10800 seconds"},
      {"a long bad number", "--script " + script("wait " + longToken + "\n"),
       "wait: '" + std::string(40, 'z') + "...' is not a number"},
      {"a long unknown command", "--script " + script(longToken + "\n"),
       "unknown command '" + std::string(40, 'z') + "...'"},
      {"a line past its limit", "--script " + script(std::string(100000, 'z') + "\n"),
       ":1: the line is longer than 4096 characters"},
      {"a script that is a folder", "--script " + dir.path(), "cannot read the script"},
      {"a script that is missing", "--script " + dir.file("none.txt"), "cannot read the script"},
      {"a seed beyond 32 bits", "--seed 4294967296", "--seed wants a number from 0 to 4294967295"},
      {"a negative seed", "--seed -1", "--seed wants a number from 0 to 4294967295"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = tavrin(c.arguments);
    EXPECT_EQ(run.status, 2) << run.output.substr(0, 500);
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output.substr(0, 500);
    // Echoing the 4000 character token or the 100000 character line would break this bound.
    EXPECT_LT(run.output.size(), 2000u) << "the bad text is not echoed whole";
  }
  // The limits themselves are allowed: 4294967295 is the largest 32-bit seed, and 10800 seconds is
  // the longest wait.
  ProgramRun largest = tavrin("--seed 4294967295 --script " + script("wait 10800\nquit\n"));
  EXPECT_EQ(largest.status, 0) << largest.output;
}

} // namespace
