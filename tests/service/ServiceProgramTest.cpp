/*
 * Runs the built service binary as a separate process and checks it from outside: its exit status
 * and messages for help and bad options, then a real start, one HTTP request and a stop by signal.
 * The second test learns about the running process through files in a temp directory: its output,
 * its log and its process id. It has to read the port from the output before it can connect.
 */
#include "game/online/PayloadCodec.h"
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

std::string contents(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
  // The service runs in the background with both streams sent to files. If it held the pipe that
  // runProgram reads, that call would not return before the service ended.
  tv::test::runProgram(kProgram + " --data-dir " + dir.path() + " >" + dir.file("out") + " 2>" +
                       dir.file("err") + " & echo $! >" + dir.file("pid"));
  std::smatch port;
  std::string out;
  // The match keeps iterators into out, so out must not change once it is found; the condition
  // ends the loop before the body can assign again. 500 waits of 10 ms allow about five seconds.
  for (int i = 0;
       i < 500 && !std::regex_search(out, port, std::regex("listening on http://127.0.0.1:(\\d+)/")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out = contents(dir.file("out"));
  }
  ASSERT_FALSE(port.empty()) << out << contents(dir.file("err"));
  httplib::Client client("127.0.0.1", std::stoi(port[1]));
  std::string sn = "0123456789abcdef0123456789abcdef";
  auto res = client.Get(("/gameservice/index.php?data=" +
                         encodePayload("r=getUserData&sn=" + sn, "bnf_wepa_ryl6", 3600).value())
                            .c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  kill(std::stoi(contents(dir.file("pid"))), SIGTERM);
  // kill() does not wait for the process, so the log is polled until it reports the stop.
  for (int i = 0; i < 500 && contents(dir.file("err")).find("stopping") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string log = contents(dir.file("err"));
  EXPECT_NE(log.find("getUserData 200 code 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(sn), std::string::npos) << "the log names no payload contents";
  EXPECT_TRUE(std::filesystem::exists(dir.file("tavrin-service.db")));
}

} // namespace
