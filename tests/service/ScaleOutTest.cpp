// Three service programs behind Debian's nginx on one PostgreSQL, as a deployment that has
// outgrown one machine runs them: one dies under load, and no acknowledged write is lost.
#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackService.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace {

const char kNginx[] = "/usr/sbin/nginx";

// Every process the test started, ended whatever happens.
struct Processes {
  std::vector<int> pids;
  ~Processes() {
    for (int pid : pids)
      kill(pid, SIGKILL);
  }
};

std::string saveTarget(int player, int score) {
  std::string text = "r=save&sn=" + md5Hex("scale " + std::to_string(player)) + "&name=s" +
                     std::to_string(player) + "&stage=101&score=" + std::to_string(score) +
                     "&avatar=" + std::to_string(player % 4);
  return "/gameservice/index.php?data=" + encodePayload(text, "bnf_wepa_ryl6", 3600).value();
}

TEST(ScaleOutTest, ThreeInstancesBehindNginxLoseNoAcknowledgedWriteWhenOneDies) {
  if (!std::filesystem::exists(kNginx))
    GTEST_SKIP() << "no nginx (scripts/deps installs it)";
  tv::test::PostgresCluster cluster;
  if (cluster.url().empty())
    GTEST_SKIP() << cluster.problem();
  ServiceOptions options;
  options.database = cluster.url();
  std::string report;
  ASSERT_TRUE(GameService::migrate(options, report)) << report;

  tv::test::TempDir dir;
  Processes processes;
  std::vector<tv::test::ServiceProgram> instances;
  for (int i = 0; i < 3; ++i) {
    std::string own = dir.file("instance" + std::to_string(i));
    std::filesystem::create_directories(own);
    instances.push_back(
        tv::test::startServiceProgram("--db '" + cluster.url() + "' --listen 127.0.0.1:0 --workers 4", own));
    processes.pids.push_back(instances.back().pid);
    ASSERT_NE(instances.back().port, 0) << tv::test::fileContents(own + "/err");
  }

  // One process without a master, so that it needs no other user and no system folder.
  int port = tv::test::freeLoopbackPort();
  std::ofstream conf(dir.file("nginx.conf"));
  conf << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << dir.file("nginx.pid")
       << ";\nerror_log " << dir.file("nginx-error.log") << ";\n"
       << "events { worker_connections 512; }\nhttp {\n  access_log off;\n";
  for (const char *temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    conf << "  " << temp << "_temp_path " << dir.file(std::string(temp) + "-temp") << ";\n";
  conf << "  upstream tavrin {\n";
  for (const tv::test::ServiceProgram &instance : instances)
    conf << "    server 127.0.0.1:" << instance.port << " max_fails=1 fail_timeout=30s;\n";
  conf << "    keepalive 16;\n  }\n  server {\n    listen 127.0.0.1:" << port << ";\n"
       << "    location / {\n      proxy_pass http://tavrin;\n      proxy_http_version 1.1;\n"
       << "      proxy_set_header Connection \"\";\n      proxy_next_upstream error timeout http_503;\n"
       << "      proxy_connect_timeout 1s;\n    }\n  }\n}\n";
  conf.close();
  tv::test::runProgram(std::string(kNginx) + " -c " + dir.file("nginx.conf") + " -p " + dir.path() + " >" +
                       dir.file("nginx.out") + " 2>&1 & echo $! >" + dir.file("nginx.pid.start"));
  processes.pids.push_back(std::stoi("0" + tv::test::fileContents(dir.file("nginx.pid.start"))));
  bool up = false;
  for (int i = 0; i < 300 && !up; ++i) {
    httplib::Client probe("127.0.0.1", port);
    auto res = probe.Get("/healthz");
    up = res && res->status == 200;
    if (!up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(up) << tv::test::fileContents(dir.file("nginx-error.log"))
                  << tv::test::fileContents(dir.file("nginx.out"));

  // Sixteen players raise their scores through nginx; one instance is killed a third of the way.
  constexpr int kPlayers = 16, kSaves = 60;
  std::mutex mutex;
  std::map<int, int> acknowledged; // the best acknowledged score of each player
  std::atomic<int> done = 0, answered = 0;
  std::vector<std::thread> players;
  for (int p = 0; p < kPlayers; ++p)
    players.emplace_back([&, p] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(10, 0);
      for (int i = 1; i <= kSaves; ++i) {
        int score = p * 1000 + i;
        auto res = client.Get(saveTarget(p, score));
        ++done;
        if (res && res->status == 200) {
          ++answered;
          std::lock_guard lock(mutex);
          acknowledged[p] = std::max(acknowledged[p], score);
        }
      }
    });
  while (done < kPlayers * kSaves / 3)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(instances[0].pid, SIGKILL);
  for (std::thread &player : players)
    player.join();
  EXPECT_GT(answered, kPlayers * kSaves * 9 / 10) << "nginx sends the rest to the others";

  std::string error;
  auto db = openPostgresDatabase(cluster.url(), 1, error);
  ASSERT_TRUE(db) << error;
  for (auto [player, score] : acknowledged) {
    SqlDatabase::Result stored = db->run("SELECT s.score FROM scores s JOIN players p ON p.id = s.player "
                                         "WHERE p.device = $1 AND s.stage = 101",
                                         {md5Hex("scale " + std::to_string(player))});
    ASSERT_TRUE(stored.ok && stored.rows.size() == 1) << player;
    EXPECT_GE(std::stoi(stored.rows[0][0]), score) << "player " << player;
  }

  // Whichever instance answers, and nginx in front, the board is the same.
  std::vector<std::string> boards;
  for (int instancePort : {instances[1].port, instances[2].port, port}) {
    httplib::Client client("127.0.0.1", instancePort);
    auto res = client.Get(saveTarget(99, 0));
    ASSERT_TRUE(res && res->status == 200);
    rapidjson::Document json;
    json.Parse(res->body.c_str());
    ASSERT_EQ(json["data"]["top"].Size(), 16u);
    boards.push_back(res->body);
  }
  EXPECT_EQ(boards[0], boards[1]);
  EXPECT_EQ(boards[1], boards[2]);
}

} // namespace
