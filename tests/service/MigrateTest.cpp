// The schema is migrate's: serving checks its version and needs only the rights to rows.
#include "protocol/MD5.h"
#include "protocol/PayloadCodec.h"
#include "protocol/StateStringFormat.h"
#include "service/GameService.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PostgresCluster.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

namespace {

class MigrateTest : public ::testing::TestWithParam<std::string> {
protected:
  static std::unique_ptr<tv::test::PostgresCluster> &cluster() {
    static std::unique_ptr<tv::test::PostgresCluster> shared;
    return shared;
  }
  static void TearDownTestSuite() { cluster().reset(); }

  void SetUp() override {
    options_.dataDir = dir_.path();
    options_.migrate = false;
    if (GetParam() == "postgresql") {
      if (!cluster())
        cluster() = std::make_unique<tv::test::PostgresCluster>();
      if (cluster()->url().empty())
        GTEST_SKIP() << cluster()->problem();
      options_.database = cluster()->url();
      sql("DROP TABLE IF EXISTS stamina, scores, players, schema_version");
    }
  }

  void sql(const std::string &statement) {
    std::string error;
    auto db = GetParam() == "postgresql" ? openPostgresDatabase(cluster()->url(), 1, error)
                                         : openSqliteDatabase(dir_.file(GameService::kSqliteFile), error);
    ASSERT_TRUE(db) << error;
    SqlDatabase::Result result = db->run(statement, {});
    ASSERT_TRUE(result.ok) << statement << ": " << result.error;
  }

  // The tables as a service without a schema version made them, names in hexadecimal.
  void makeVersionOneDatabase() {
    const char *id = GetParam() == "postgresql" ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
    sql(std::string("CREATE TABLE players (id ") + id +
        ", device TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '', avatar INTEGER NOT NULL DEFAULT 0, "
        "userdata TEXT NOT NULL, created BIGINT NOT NULL)");
    sql("CREATE UNIQUE INDEX players_name ON players (name) WHERE name <> ''");
    sql("CREATE TABLE scores (player BIGINT NOT NULL REFERENCES players (id), stage INTEGER NOT NULL, score "
        "BIGINT NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY (player, stage))");
    sql(std::string("CREATE TABLE stamina (id ") + id +
        ", player BIGINT NOT NULL REFERENCES players (id), change INTEGER NOT NULL, at BIGINT NOT NULL)");
    sql("INSERT INTO players (device, name, avatar, userdata, created) VALUES ('" + md5Hex("old") +
        "', 'c4e3bac3', 2, '" + kFirstRunStateString + "', 1)");
    sql("INSERT INTO scores (player, stage, score, updated) VALUES (1, 101, 700, 1)");
  }

  rapidjson::Document ask(GameService &service, const std::string &plain) {
    httplib::Client client("127.0.0.1", service.port());
    auto res =
        client.Get("/gameservice/index.php?data=" + encodePayload(plain, "bnf_wepa_ryl6", 3600).value());
    rapidjson::Document json;
    json.Parse(res ? res->body.c_str() : "null");
    return json;
  }

  tv::test::TempDir dir_;
  ServiceOptions options_;
};

TEST_P(MigrateTest, ServingWaitsForMigrateWhichKeepsTheOldRowsAndTheirNames) {
  makeVersionOneDatabase();
  std::string error;
  {
    GameService early(options_);
    EXPECT_FALSE(early.start(error));
    EXPECT_NE(error.find("run 'tavrin-service migrate'"), std::string::npos) << error;
  }
  std::string report;
  ASSERT_TRUE(GameService::migrate(options_, report)) << report;
  EXPECT_EQ(report, "the schema went from version 0 to 2");
  ASSERT_TRUE(GameService::migrate(options_, report)) << report;
  EXPECT_EQ(report, "the schema is at version 2 already");

  GameService service(options_);
  ASSERT_TRUE(service.start(error)) << error;
  rapidjson::Document player = ask(service, "r=getUserData&sn=" + md5Hex("old"));
  ASSERT_TRUE(player.IsObject());
  EXPECT_STREQ(player["data"]["name"].GetString(), "\xc4\xe3\xba\xc3") << "the game's own bytes again";
  rapidjson::Document board =
      ask(service, "r=save&sn=" + md5Hex("new") + "&name=n&stage=101&score=0&avatar=0");
  EXPECT_STREQ(board["data"]["top"][0]["name"].GetString(), "\xc4\xe3\xba\xc3");
  EXPECT_STREQ(board["data"]["top"][0]["score"].GetString(), "700");
  // Kept as text an operator can read.
  std::string error2;
  auto db = GetParam() == "postgresql" ? openPostgresDatabase(cluster()->url(), 1, error2)
                                       : openSqliteDatabase(dir_.file(GameService::kSqliteFile), error2);
  ASSERT_TRUE(db) << error2;
  EXPECT_EQ(db->run("SELECT nickname FROM players WHERE id = 1", {}).rows.at(0).at(0), "你好");
}

TEST_P(MigrateTest, ADataOnlyRoleServesAfterMigrate) {
  if (GetParam() != "postgresql")
    GTEST_SKIP() << "roles are PostgreSQL's";
  std::string report;
  ASSERT_TRUE(GameService::migrate(options_, report)) << report;
  sql("DROP ROLE IF EXISTS tavrin_app");
  sql("CREATE ROLE tavrin_app LOGIN");
  sql("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO tavrin_app");
  sql("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO tavrin_app");
  sql("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
  ServiceOptions app = options_;
  std::string url = cluster()->url();
  app.database = url.replace(url.find("tavrin@"), 7, "tavrin_app@");
  GameService service(app);
  std::string error;
  ASSERT_TRUE(service.start(error)) << error;
  rapidjson::Document saved =
      ask(service, "r=save&sn=" + md5Hex("app") + "&name=app&stage=101&score=5&avatar=0");
  ASSERT_TRUE(saved.IsObject());
  EXPECT_EQ(saved["code"].GetInt(), 200);
  EXPECT_EQ(ask(service, "r=useHP&sn=" + md5Hex("app") + "&v=-1")["code"].GetInt(), 200);
}

INSTANTIATE_TEST_SUITE_P(Databases, MigrateTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto &info) { return info.param; });

} // namespace
