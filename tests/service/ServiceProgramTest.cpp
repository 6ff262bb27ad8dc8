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
#include <vector>

namespace {

const std::string kProgram = TAVRIN_BINARY_DIR "/tavrin-service";

using tv::test::fileContents;

TEST(ServiceProgramTest, HelpAndBadOptions) {
  tv::test::ProgramRun help = tv::test::runProgram(kProgram + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--listen ADDR:PORT"), std::string::npos);
  tv::test::TempDir dir;
  std::ofstream(dir.file("bad.conf")) << "listen = 127.0.0.1:0\nfrobnicate = 1\n";
  for (const std::string &bad :
       std::vector<std::string>{"--listen nowhere", "--listen 127.0.0.1:99999", "--frobnicate", "--db",
                                "--db mysql://x --listen 127.0.0.1:0", "--max-connections 0", "serve",
                                "--config " + dir.file("bad.conf"), "--config " + dir.file("none.conf")}) {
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

// A status line that is not the service's own, for the waits below.
std::string get(int port, const std::string &target) {
  httplib::Client client("127.0.0.1", port);
  auto res = client.Get(target);
  return res ? std::to_string(res->status) + " " + res->body : "no answer";
}

TEST(ServiceProgramTest, TheConfigurationFileGivesOptionsTheCommandLineOverrides) {
  tv::test::TempDir dir;
  std::ofstream(dir.file("service.conf")) << "# the operator's\n"
                                          << "listen = 127.0.0.1:1\n"
                                          << "data-dir = " << dir.file("data") << "   # beside\n"
                                          << "access-log = " << dir.file("access.log") << "\n";
  tv::test::ServiceProgram program = tv::test::startServiceProgram(
      "--config " + dir.file("service.conf") + " --listen 127.0.0.1:0", dir.path());
  ASSERT_NE(program.port, 0) << fileContents(dir.file("err"));
  EXPECT_NE(program.port, 1);
  EXPECT_EQ(get(program.port, "/healthz").substr(0, 3), "200");
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/tavrin-service.db")));
  kill(program.pid, SIGTERM);
}

TEST(ServiceProgramTest, TheAccessLogHasAWholeLineARequestAndReopensOnSighup) {
  tv::test::TempDir dir;
  tv::test::ServiceProgram program = tv::test::startServiceProgram(
      "--data-dir " + dir.path() + " --access-log " + dir.file("access.log"), dir.path());
  ASSERT_NE(program.port, 0) << fileContents(dir.file("err"));
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c)
    clients.emplace_back([&] {
      for (int i = 0; i < 25; ++i)
        get(program.port,
            "/gameservice/index.php?data=" +
                encodePayload("r=useHP&sn=" + std::string(32, 'a') + "&v=-1", "bnf_wepa_ryl6", 3600).value());
    });
  for (std::thread &client : clients)
    client.join();
  std::istringstream lines(fileContents(dir.file("access.log")));
  std::regex whole(
      R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 useHP 200 code 200 player \d+ "" \d+\.\d ms)");
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    ASSERT_TRUE(std::regex_match(line, whole)) << line;
  EXPECT_EQ(count, 200);

  std::filesystem::rename(dir.file("access.log"), dir.file("access.log.1"));
  kill(program.pid, SIGHUP);
  std::string after;
  for (int i = 0; i < 200 && after.find("admin") == std::string::npos; ++i) {
    get(program.port, "/admin");
    after = fileContents(dir.file("access.log"));
  }
  EXPECT_NE(after.find(" - 404 code 404 player - \"no such path\""), std::string::npos) << after;
  // Requests before the signal was taken went on into the old file, which keeps every line.
  std::string old = fileContents(dir.file("access.log.1"));
  int kept = 0;
  for (size_t at = old.find("useHP 200"); at != std::string::npos; at = old.find("useHP 200", at + 1))
    ++kept;
  EXPECT_EQ(kept, 200);
  kill(program.pid, SIGTERM);
}

TEST(ServiceProgramTest, MigrateBringsASchemaUpToDateAndSaysSo) {
  tv::test::TempDir dir;
  tv::test::ProgramRun first = tv::test::runProgram(kProgram + " migrate --data-dir " + dir.path());
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("the schema went from version 0 to 2"), std::string::npos) << first.output;
  tv::test::ProgramRun again = tv::test::runProgram(kProgram + " migrate --data-dir " + dir.path());
  EXPECT_NE(again.output.find("at version 2 already"), std::string::npos) << again.output;
  tv::test::ProgramRun noServer =
      tv::test::runProgram(kProgram + " migrate --db postgresql://nobody@/x?host=" + dir.path());
  EXPECT_EQ(noServer.status, 1);
  EXPECT_NE(noServer.output.find("cannot connect to PostgreSQL"), std::string::npos) << noServer.output;
}

} // namespace
