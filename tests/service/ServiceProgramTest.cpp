#include "protocol/PayloadCodec.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

const std::string kProgram = TAVRIN_BINARY_DIR "/tavrin-service";

using tv::test::fileContents;

TEST(ServiceProgramTest, HelpAndBadOptions) {
  tv::test::ProgramRun help = tv::test::runProgram(kProgram + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--listen ADDR:PORT"), std::string::npos);
  for (const char *bad : {"--listen nowhere", "--listen 127.0.0.1:99999", "--frobnicate", "--db",
                          "--db mysql://x --listen 127.0.0.1:0"}) {
    tv::test::ProgramRun run = tv::test::runProgram(kProgram + " " + bad);
    EXPECT_NE(run.status, 0) << bad;
    EXPECT_NE(run.output.find("tavrin-service: "), std::string::npos) << run.output;
  }
}

TEST(ServiceProgramTest, ServesOnThePortItPrintsAndLogsNoPayload) {
  tv::test::TempDir dir;
  tv::test::ServiceProgram program = tv::test::startServiceProgram("--data-dir " + dir.path(), dir.path());
  ASSERT_NE(program.port, 0) << fileContents(dir.file("out")) << fileContents(dir.file("err"));
  httplib::Client client("127.0.0.1", program.port);
  std::string sn = "0123456789abcdef0123456789abcdef";
  auto res = client.Get(("/gameservice/index.php?data=" +
                         encodePayload("r=getUserData&sn=" + sn, "bnf_wepa_ryl6", 3600).value())
                            .c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  kill(program.pid, SIGTERM);
  for (int i = 0; i < 500 && fileContents(dir.file("err")).find("stopping") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string log = fileContents(dir.file("err"));
  EXPECT_NE(log.find("getUserData 200 code 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(sn), std::string::npos) << "the log names no payload contents";
  EXPECT_TRUE(std::filesystem::exists(dir.file("tavrin-service.db")));
}

} // namespace
