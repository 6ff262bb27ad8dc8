#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"

namespace {

struct Outcome {
  int status;
  std::string output;
};

// Runs the built program with `arguments`, standard error joined to the output.
Outcome runTavrin(const std::string &arguments) {
  std::string command = std::string(TAVRIN_BINARY_DIR) + "/tavrin " + arguments + " 2>&1";
  Outcome run{-1, {}};
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.output.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class HeadlessRunner : public ::testing::Test {
protected:
  std::string script(const std::string &text) {
    std::string path = dir.file("script.txt");
    std::ofstream(path) << text;
    return path;
  }
  std::string saveDir() const { return "--save-dir " + dir.file("save"); }

  tv::test::TempDir dir;
};

TEST_F(HeadlessRunner, FollowsAScriptAndDumpsTheScene) {
  Outcome run = runTavrin("--headless " + saveDir() + " --script " + script("wait 0.5\ndump scene\nquit\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Scene tag=-1 pos=(0.0,0.0) size=(1024.0x615.0)"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Ran 30 frames"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunner, DumpSaveListsTheFreshSave) {
  Outcome run = runTavrin("--headless " + saveDir() +
                          " --device-id abc --assets " TAVRIN_BINARY_DIR "/assets --script " +
                          script("dump save\nquit\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  // The hashed identifier of "abc", and the sound switches all on.
  EXPECT_NE(run.output.find("|900150983cd24fb0d6963f7d28e17f72|"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\nMusic: 1|0|0|0\n"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunner, ABadScriptLineFailsWithItsLineNumber) {
  std::string path = script("wait 0.1\njump\n");
  Outcome run = runTavrin("--headless " + saveDir() + " --script " + path);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find(path + ":2: unknown command 'jump'"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunner, BadOptionsAndHelp) {
  Outcome bad = runTavrin("--stage 0:3");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("--stage wants MAP:STAGE"), std::string::npos) << bad.output;
  Outcome help = runTavrin("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: tavrin"), std::string::npos);
}

} // namespace
