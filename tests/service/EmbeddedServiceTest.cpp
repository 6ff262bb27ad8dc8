#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The host without a window, following `script` (one command a line).
tv::test::ProgramRun headless(const std::string &arguments, const std::string &script = "quit") {
  tv::test::TempDir dir;
  std::ofstream(dir.file("script")) << script << "\n";
  return tv::test::runProgram(TAVRIN_BINARY_DIR "/tavrin --headless --assets " TAVRIN_BINARY_DIR
                                                "/assets --script " +
                              dir.file("script") + " " + arguments);
}

// The host's own service, beside the save, starts with the game's first request: a run that
// never asks for it never opens its database.
TEST(EmbeddedServiceTest, TheHostRunsItsOwnServiceBesideTheSaveOnceAskedUnlessGivenOne) {
  tv::test::TempDir idle, played, other;
  const std::string play = "wait 5\ntap play_Button\nwait 1\nquit";
  tv::test::ProgramRun run = headless("--save-dir " + idle.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(idle.file("tavrin-service.db"))) << run.output;

  run = headless("--save-dir " + played.path(), play);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::exists(played.file("tavrin-service.db"))) << run.output;

  run = headless("--save-dir " + other.path() + " --service http://127.0.0.1:9/", play);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(other.file("tavrin-service.db")));
}

TEST(EmbeddedServiceTest, PlayReachesTheMapAndTheStageLeaderboardOnAFreshMachine) {
  tv::test::TempDir save;
  // The logo, Play, the map's reveal of the first stage, its popup with the list, the start.
  tv::test::ProgramRun run =
      headless("--save-dir " + save.path(), "wait 5\ntap play_Button\nwait 6\ntap m_1\nwait-for start_Button "
                                            "5\ntap start_Button\nwait 1\ndump save\nquit");
  EXPECT_EQ(run.status, 0) << run.output;
  // One stamina point spent in the state string downloaded from the service.
  EXPECT_NE(run.output.find("UERLOCK: 1|M:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(";H:4;"), std::string::npos) << run.output;
  // The service beside the save knows the player and heard of the point spent.
  std::string db = save.file("tavrin-service.db");
  EXPECT_EQ(tv::test::queryValue(db, "select count(*) from players"), "1");
  EXPECT_EQ(tv::test::queryValue(db, "select change from stamina"), "-1");
}

} // namespace
