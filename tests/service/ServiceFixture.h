#pragma once

#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "service/GameService.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PostgresCluster.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The service on loopback over the database the test is instantiated with: "sqlite" (a file
// in a temp dir) or "postgresql" (a throwaway cluster shared by the suite, its tables dropped
// before each test). The service's clock is the test's `clock`.
class ServiceTest : public ::testing::TestWithParam<std::string> {
protected:
  static void SetUpTestSuite() {}
  // Ends the shared cluster with the suite. It is created by the first PostgreSQL test, so a run
  // with SQLite alone never starts one.
  static void TearDownTestSuite() { cluster().reset(); }

  static std::unique_ptr<tv::test::PostgresCluster> &cluster() {
    static std::unique_ptr<tv::test::PostgresCluster> shared;
    return shared;
  }

  void SetUp() override {
    ServiceOptions options;
    options.dataDir = dir_.path();
    options.clock = [this] { return clock_.load(); };
    options.log = [this](const std::string &line) {
      std::lock_guard lock(logMutex_);
      log_.push_back(line);
    };
    if (GetParam() == "postgresql") {
      if (!cluster())
        cluster() = std::make_unique<tv::test::PostgresCluster>();
      if (cluster()->url().empty()) {
        if (tv::test::PostgresCluster::binaries().empty())
          GTEST_SKIP() << cluster()->problem();
        FAIL() << cluster()->problem();
      }
      std::string error;
      auto db = openPostgresDatabase(cluster()->url(), 1, error);
      ASSERT_TRUE(db) << error;
      db->run("DROP TABLE IF EXISTS stamina, scores, players, schema_version", {});
      options.database = cluster()->url();
    }
    startService(options);
  }

  void startService(const ServiceOptions &options) {
    service_ = std::make_unique<GameService>(options);
    std::string error;
    ASSERT_TRUE(service_->start(error)) << error;
    // The port is asked for only after start() has succeeded.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
  }

  void TearDown() override {
    client_.reset();
    service_.reset();
  }

  struct Answer {
    int status = 0; // 0: no answer
    std::string body;
    rapidjson::Document json;
    // Gives -1 when the reply is not a JSON object with a whole-number code, so a missing or
    // broken answer fails a comparison instead of stopping the program.
    int code() const {
      return json.IsObject() && json.HasMember("code") && json["code"].IsInt() ? json["code"].GetInt() : -1;
    }
    // Expects a reply whose data object holds the key as a string; check the status first where
    // the request may be refused.
    std::string text(const char *key) const {
      const rapidjson::Value &data = json["data"];
      return data[key].GetString();
    }
  };

  Answer get(const std::string &target) {
    Answer answer;
    if (auto res = client_->Get(target.c_str())) {
      answer.status = res->status;
      answer.body = res->body;
      answer.json.Parse(res->body.c_str());
    }
    return answer;
  }

  Answer send(const std::string &plain, const std::string &key = "bnf_wepa_ryl6") {
    return get("/gameservice/index.php?data=" + encodePayload(plain, key, 3600).value());
  }

  // The same number gives the same id in every test, as an MD5 in hex, the form the service asks
  // of a device id.
  static std::string device(int n) { return md5Hex("device " + std::to_string(n)); }

  // extra is appended as it is, so it must begin with &.
  Answer save(int player, int stage, long score, const std::string &extra = "") {
    return send("r=save&sn=" + device(player) + "&name=p" + std::to_string(player) +
                "&stage=" + std::to_string(stage) + "&score=" + std::to_string(score) + "&avatar=1" + extra);
  }

  std::string userData(int player) {
    Answer answer = send("r=getUserData&sn=" + device(player));
    // A refused request comes back as its reply in angle brackets, so a failed comparison prints
    // the reason.
    return answer.status == 200 ? answer.text("data") : "<" + answer.body + ">";
  }

  bool logged(const std::string &part) {
    std::lock_guard lock(logMutex_);
    for (const std::string &line : log_)
      if (line.find(part) != std::string::npos)
        return true;
    return false;
  }

  // Runs a statement on the service's database behind its back.
  void sqlBehind(const std::string &sql) {
    std::string error;
    // Opens a connection of its own to the database the service is using, chosen by the same
    // parameter as in SetUp.
    auto db = GetParam() == "postgresql" ? openPostgresDatabase(cluster()->url(), 1, error)
                                         : openSqliteDatabase(dir_.file(GameService::kSqliteFile), error);
    ASSERT_TRUE(db) << error;
    EXPECT_TRUE(db->run(sql, {}).ok) << sql;
  }

  std::mutex logMutex_;
  std::vector<std::string> log_;
  tv::test::TempDir dir_;
  // Members are destroyed in reverse order, so the service goes before the clock, the folder and
  // the log that its callbacks and files use. Keep it declared after them.
  std::atomic<int64_t> clock_ = 1767225600;
  std::unique_ptr<GameService> service_;
  std::unique_ptr<httplib::Client> client_;
};
