// The game against a service that answers what no service should: it stays small, stays up
// and offers the reconnect dialog.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackService.h"
#include "tests/support/RunProgram.h"

namespace {

TEST(HostileService, AnEndlessReplyLeavesTheGameSmallAndOnTheReconnectDialog) {
  tv::test::TempDir dir;
  tv::test::LoopbackService service;
  service.answerEndlessly();
  std::string script = dir.file("play.txt");
  std::ofstream(script) << "wait-for play_Button 6\nwait 0.6\ntap play_Button\nwait-for re_Button 30\nquit\n";
  tv::test::ProgramRun run =
      tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) +
                           "/tavrin --headless --assets " TAVRIN_BINARY_DIR "/assets --save-dir " +
                           dir.file("save") + " --service " + service.base() + " --script " + script);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(service.targets().empty());
  // The largest resident size of the programs this test has run: the game is the only one.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes";
}

} // namespace
