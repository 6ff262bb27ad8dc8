#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

// A player's script against the real program: raise the weapon by tapping the character
// by name, fire at a cell, and read the stage back. On this seed's board the gem shot leaves
// no line behind, so the shot scores its 100 alone.
TEST(StageHud, AScriptAimsTheCharacterAndShootsACell) {
  tv::test::TempDir dir;
  std::string script = dir.file("fire.txt");
  std::ofstream(script) << "wait-for people_Panel 5\n"
                           "tap people_Panel\n"
                           "wait 1\n"
                           "dump stage\n"
                           "tapcell 3 3\n"
                           "dump stage\n"
                           "tap prep_Image\n" // no bullets in stock: the reload does nothing
                           "dump stage\n"
                           "quit\n";
  tv::test::ProgramRun run =
      tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) +
                           "/tavrin --headless --assets " TAVRIN_BINARY_DIR
                           "/assets --stage 1:1 --skip-intro --clock 1767225600 --seed 3 --save-dir " +
                           dir.file("save") + " --script " + script);
  ASSERT_EQ(run.status, 0) << run.output;
  std::size_t aimed = run.output.find("\"weapon\":1,\"bullets\":1,\"charge\":1,\"aiming\":true");
  ASSERT_NE(aimed, std::string::npos) << run.output;
  std::size_t fired = run.output.find("\"score\":100,", aimed);
  ASSERT_NE(fired, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"bullets\":0,\"charge\":0,\"aiming\":false", fired), std::string::npos)
      << run.output;
}

} // namespace
