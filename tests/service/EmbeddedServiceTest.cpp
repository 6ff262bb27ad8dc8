#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

tv::test::ProgramRun headless(const std::string &arguments) {
  return tv::test::runProgram("echo quit | " TAVRIN_BINARY_DIR
                              "/tavrin --headless --assets " TAVRIN_BINARY_DIR "/assets --script - " +
                              arguments);
}

TEST(EmbeddedServiceTest, TheHostRunsItsOwnServiceBesideTheSaveUnlessGivenOne) {
  tv::test::TempDir own, other;
  tv::test::ProgramRun run = headless("--save-dir " + own.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(own.file("tavrin-service.db"))) << run.output;

  run = headless("--save-dir " + other.path() + " --service http://127.0.0.1:9/");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(other.file("tavrin-service.db")));
}

} // namespace
