/*
 * Drives the game service over HTTP and checks its answers, running each case once on SQLite and
 * once on PostgreSQL. Requests go out in two ways: `send` takes plain request text and encodes it,
 * while `get` takes a finished path, for the clock and for payloads damaged on purpose. What a
 * request stored is read back through further requests, such as `userData` for the state string or
 * a save of score 0 for the leaderboard, so the order of requests inside a case matters. `clock_`
 * supplies the service's time.
 */
#include "tests/service/ServiceFixture.h"

#include "game/save/SaveSchema.h"

#include <thread>

namespace {

TEST_P(ServiceTest, ANewPlayerStartsWithTheFirstRunStateString) {
  Answer first = send("r=getUserData&sn=" + device(1));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.code(), 200);
  EXPECT_EQ(first.text("data"), kFirstRunStateString);
  EXPECT_EQ(first.text("name"), "");
  Answer again = send("r=getUserData&sn=" + device(1) + "&platform=ios");
  EXPECT_EQ(again.text("id"), first.text("id"));
  EXPECT_NE(send("r=getUserData&sn=" + device(2)).text("id"), first.text("id"));
}

TEST_P(ServiceTest, SetUserDataIsWhatGetUserDataReturns) {
  std::string state = kFirstRunStateString;
  state.replace(state.find("G:0;"), 4, "G:1250;");
  Answer set = send("r=setUserData&sn=" + device(1) + "&userdata=" + state);
  EXPECT_EQ(set.status, 200);
  EXPECT_EQ(set.code(), 200);
  EXPECT_EQ(userData(1), state);
  // The same request again changes nothing further.
  send("r=setUserData&sn=" + device(1) + "&userdata=" + state + "&avatar=2");
  EXPECT_EQ(userData(1), state);
}

TEST_P(ServiceTest, ASaveKeepsTheBestScoreAndAnswersWithTheLeaderboard) {
  save(1, 101, 500);
  save(2, 101, 900);
  save(3, 101, 700);
  save(1, 101, 300); // worse: kept 500
  // A score of 0 cannot beat a stored best, so this save serves as a read of the board. With bests
  // of 900, 700 and 500, player 1 comes third.
  Answer board = save(1, 101, 0);
  ASSERT_EQ(board.status, 200) << board.body;
  const rapidjson::Value &data = board.json["data"];
  EXPECT_STREQ(data["myRank"].GetString(), "3");
  EXPECT_STREQ(data["myScore"].GetString(), "500");
  EXPECT_STREQ(data["myAvatarID"].GetString(), "1");
  const rapidjson::Value &top = data["top"];
  ASSERT_EQ(top.Size(), 3u);
  const char *expected[][2] = {{"p2", "900"}, {"p3", "700"}, {"p1", "500"}};
  for (rapidjson::SizeType i = 0; i < 3; ++i) {
    EXPECT_STREQ(top[i]["name"].GetString(), expected[i][0]);
    EXPECT_STREQ(top[i]["score"].GetString(), expected[i][1]);
    EXPECT_STREQ(top[i]["avatar"].GetString(), "1");
  }
  // Another stage has its own board, and a player without a score there has rank 0.
  Answer other = save(1, 204, 0);
  EXPECT_STREQ(other.json["data"]["myRank"].GetString(), "0");
  EXPECT_EQ(other.json["data"]["top"].Size(), 0u);
}

TEST_P(ServiceTest, TheBoardListsTwentyAndEqualScoresShareARank) {
  for (int player = 1; player <= 25; ++player) {
    // Equal scores are ordered by time, so each save gets its own second; without this step
    // players 1 and 2 would tie on time as well.
    clock_ += 1;
    save(player, 305, player <= 2 ? 1000 : player * 10);
  }
  Answer board = save(1, 305, 0);
  // The board holds p1 and p2 with 1000, then p25 with 250 down to p8 with 80: 2 + 18 = 20 names.
  const rapidjson::Value &top = board.json["data"]["top"];
  ASSERT_EQ(top.Size(), 20u);
  EXPECT_STREQ(top[0]["name"].GetString(), "p1") << "the earlier of equal scores first";
  EXPECT_STREQ(top[1]["name"].GetString(), "p2");
  EXPECT_STREQ(top[2]["name"].GetString(), "p25");
  // A rank is one more than the number of better scores. Player 2 has none above, since player 1
  // only equals it; player 3 with 30 points has 24, which gives 25 even though the board itself
  // ends at twenty.
  EXPECT_STREQ(board.json["data"]["myRank"].GetString(), "1");
  EXPECT_STREQ(save(2, 305, 0).json["data"]["myRank"].GetString(), "1");
  EXPECT_STREQ(save(3, 305, 0).json["data"]["myRank"].GetString(), "25");
}

TEST_P(ServiceTest, TheSaveCarriesTheStateString) {
  std::string state = kFirstRunStateString;
  state.replace(0, 4, "M:11");
  EXPECT_EQ(save(1, 101, 10, "&userdata=" + state).status, 200);
  EXPECT_EQ(userData(1), state);
}

TEST_P(ServiceTest, TheAvatarRequestSetsANameOnlyOneMayHave) {
  struct Case {
    int player;
    std::string name;
    int code;
  };
  // The rows build on each other: ann must belong to player 1 before player 2 asks for it, and
  // player 2 is still without a name until the accepted one.
  const Case cases[] = {
      {1, "ann", 200},
      {1, "ann", 200},   // again: still hers
      {2, "ann", 10000}, // taken
      {2, "", 10000},    // empty
      {2, std::string(33, 'x'), 10000},
      {2, "a;b", 10000}, // would split the player-data reply
      {2, "tab\there", 10000},
      {2, "\xc4\xe3\xba\xc3", 200}, // the host's GB2312 bytes
      {3, "a b&c=d", 200},          // the game inserts names as they are
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The name goes in unescaped with the avatar behind it, so for `a b&c=d` the service must end
    // the name at `&avatar=2` and not at the first ampersand.
    Answer answer = send("r=avatar&sn=" + device(c.player) + "&name=" + c.name + "&avatar=2");
    EXPECT_EQ(answer.code(), c.code) << answer.body;
  }
  EXPECT_EQ(send("r=getUserData&sn=" + device(2)).text("name"), "\xc4\xe3\xba\xc3");
  EXPECT_EQ(send("r=getUserData&sn=" + device(3)).text("name"), "a b&c=d");
  save(2, 101, 50);
  EXPECT_STREQ(save(2, 101, 0).json["data"]["top"][0]["name"].GetString(), "\xc4\xe3\xba\xc3");
}

TEST_P(ServiceTest, ASaveGivesAPlayerWithoutANameTheGamesLocalName) {
  save(7, 101, 10);
  EXPECT_EQ(send("r=getUserData&sn=" + device(7)).text("name"), "p7");
  // A taken name is not adopted, and a chosen name is not replaced.
  send("r=save&sn=" + device(8) + "&name=p7&stage=101&score=5&avatar=0");
  EXPECT_EQ(send("r=getUserData&sn=" + device(8)).text("name"), "");
  send("r=save&sn=" + device(7) + "&name=other&stage=101&score=5&avatar=0");
  EXPECT_EQ(send("r=getUserData&sn=" + device(7)).text("name"), "p7");
}

TEST_P(ServiceTest, StaminaReportsChangeTheStoredStaminaWithinItsBounds) {
  // Asks the service for the state string on every call and cuts out what stands between `;H:` and
  // the next semicolon: `;H:5;` gives 5.
  auto stamina = [this] {
    std::string state = userData(1);
    size_t at = state.find(";H:") + 3;
    return state.substr(at, state.find(';', at) - at);
  };
  EXPECT_EQ(stamina(), "5");
  // Pairs of a reported change and the stamina expected after it, applied in sequence from 5. The
  // sum is held between 0 and 5: 5 + 5 stays 5, and 0 - 1 stays 0, so the +1 that follows gives 1
  // with no debt carried over.
  const std::pair<const char *, const char *> reports[] = {{"5", "5"}, {"-1", "4"}, {"-1", "3"}, {"1", "4"},
                                                           {"5", "5"}, {"-5", "0"}, {"-1", "0"}, {"1", "1"}};
  for (auto [change, after] : reports) {
    EXPECT_EQ(send("r=useHP&sn=" + device(1) + "&v=" + change).code(), 200);
    EXPECT_EQ(stamina(), after) << "after " << change;
  }
  std::string state = userData(1);
  state.replace(0, 4, "M:11");
  send("r=setUserData&sn=" + device(1) + "&userdata=" + state);
  send("r=useHP&sn=" + device(1) + "&v=-1");
  EXPECT_EQ(userData(1).substr(0, 4), "M:11") << "only the stamina changes";
}

TEST_P(ServiceTest, TheClockAnswersWithTheServiceTime) {
  clock_ = 1767323045; // 2026-01-02 03:04:05 UTC
  Answer now = get("/gameservice/now.php");
  ASSERT_EQ(now.status, 200);
  const char *keys[] = {"t", "year", "month", "day", "hour", "minute", "second"};
  int expected[] = {1767323045, 2026, 1, 2, 3, 4, 5};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(now.json[keys[i]].GetInt(), expected[i]) << keys[i];
}

TEST_P(ServiceTest, WhatDoesNotHoldIsRefusedAndChangesNothing) {
  // The baseline for the two checks at the end. The altered copies of `good` carry 900, so one
  // that got through would replace the 500.
  save(1, 101, 500);
  std::string state = userData(1);
  std::string good = "r=save&sn=" + device(1) + "&name=p1&stage=101&score=900&avatar=1";
  std::string data = encodePayload(good, "bnf_wepa_ryl6", 3600).value();
  std::string changed = data;
  // Finds a character behind the four-character check that is not part of a percent escape.
  // Swapping it for A or B keeps the payload well-formed Base64, so the refusal comes from its
  // content and not from its encoding.
  size_t at = 20;
  while (changed[at] == '%' || changed[at - 1] == '%' || changed[at - 2] == '%')
    ++at;
  changed[at] = changed[at] == 'A' ? 'B' : 'A';
  std::string sn = "&sn=" + device(1);
  struct Case {
    std::string what;
    std::string target; // a path, or a plain text to encode
    int code;
  };
  // Each kind of payload damage has its own code, while bad field values share 40011. Stage
  // numbers read as the map times 100 plus the stage within it: 101 is stage 1 of map 1, 111 an
  // eleventh stage it does not have, 100 a stage 0, and 1401 belongs to a map 14 that does not
  // exist.
  const Case cases[] = {
      {"another key", "/gameservice/index.php?data=" + encodePayload(good, "guess", 3600).value(), 40005},
      {"one byte changed", "/gameservice/index.php?data=" + changed, 40005},
      {"another expiry", "/gameservice/index.php?data=" + encodePayload(good, "bnf_wepa_ryl6", 60).value(),
       40004},
      {"another check", "/gameservice/index.php?data=abcd" + data.substr(4), 40003},
      {"oversized", "/gameservice/index.php?data=" + data.substr(0, 4) + std::string(4000, 'A'), 40002},
      {"not Base64", "/gameservice/index.php?data=" + data.substr(0, 4) + "!!!!", 40001},
      {"no data", "/gameservice/index.php", 40000},
      {"unknown action", "r=drop" + sn, 40010},
      {"no action", "sn=" + device(1), 40010},
      {"stage of no map", "r=save" + sn + "&name=p1&stage=1401&score=900&avatar=1", 40011},
      {"stage beyond the map", "r=save" + sn + "&name=p1&stage=111&score=900&avatar=1", 40011},
      {"stage zero", "r=save" + sn + "&name=p1&stage=100&score=900&avatar=1", 40011},
      {"score too high", "r=save" + sn + "&name=p1&stage=101&score=100000000&avatar=1", 40011},
      {"score negative", "r=save" + sn + "&name=p1&stage=101&score=-5&avatar=1", 40011},
      {"score not a number", "r=save" + sn + "&name=p1&stage=101&score=9e9&avatar=1", 40011},
      {"avatar 4", "r=save" + sn + "&name=p1&stage=101&score=900&avatar=4", 40011},
      {"avatar -1", "r=save" + sn + "&name=p1&stage=101&score=900&avatar=-1", 40011},
      {"avatar request, avatar -1", "r=avatar" + sn + "&name=p1&avatar=-1", 40011},
      {"avatar request, avatar 4", "r=avatar" + sn + "&name=p1&avatar=4", 40011},
      {"user data with avatar -1", "r=setUserData" + sn + "&userdata=" + state + "&avatar=-1", 40011},
      {"no score", "r=save" + sn + "&name=p1&stage=101&avatar=1", 40011},
      {"score twice", "r=save" + sn + "&name=p1&stage=101&score=1&score=900&avatar=1", 40011},
      {"bad state string", "r=save" + sn + "&name=p1&stage=101&score=900&avatar=1&userdata=M:1;", 40011},
      {"unknown parameter", "r=useHP" + sn + "&v=1&gold=5", 40011},
      {"platform android", "r=useHP" + sn + "&v=1&platform=android", 40011},
      {"stamina too large", "r=useHP" + sn + "&v=6", 40011},
      {"device id not hashed", "r=setUserData&sn=abc&userdata=" + state, 40011},
      {"state string too short", "r=setUserData" + sn + "&userdata=" + state.substr(0, state.size() - 6),
       40011},
      {"state string with SQL", "r=setUserData" + sn + "&userdata='; DROP TABLE players; --", 40011},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Targets that begin with a slash go out as they stand; `send` would wrap them in a fresh,
    // valid payload and hide the damage.
    Answer answer = c.target[0] == '/' ? get(c.target) : send(c.target);
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_EQ(answer.code(), c.code) << answer.body;
    EXPECT_TRUE(answer.json.HasMember("error"));
  }
  EXPECT_EQ(userData(1), state);
  EXPECT_STREQ(save(1, 101, 0).json["data"]["myScore"].GetString(), "500");
}

TEST_P(ServiceTest, EmptyPiecesMissingFieldsAndValuesOutOfBoundsAreRefusedByName) {
  save(1, 101, 500);
  std::string state = userData(1);
  // Returns a copy of the valid state with one field swapped, so that field is the only reason for
  // a refusal. `from` must occur in the state, because `replace` throws when `find` has found
  // nothing.
  auto with = [&state](const std::string &from, const std::string &to) {
    std::string changed = state;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  std::string sn = "&sn=" + device(1);
  // Each request is paired with the field the answer must name. An empty piece is blamed on the
  // field before it, so a stray ampersand after the avatar names `avatar`. A field sent twice or
  // left out is named itself.
  const std::pair<std::string, std::string> cases[] = {
      {"r=setUserData" + sn + "&", "sn"}, // an empty piece once stored an empty state string
      {"r=setUserData" + sn + "&&userdata=" + state, "sn"},
      {"r=save" + sn + "&name=p1&stage=101&score=900&avatar=1&", "avatar"},
      {"r=getUserData" + sn + "&sn=" + device(2), "sn"},
      {"r=save" + sn + "&name=p1&stage=101&avatar=1", "score"},
      {"r=save" + sn + "&name=p1&score=900&avatar=1", "stage"},
      {"r=setUserData" + sn, "userdata"},
      {"r=useHP" + sn, "v"},
      {"r=useHP&v=-1", "sn"},
      {"r=setUserData" + sn + "&userdata=" + with("G:0;", "G:-999999999;"), "userdata"},
      {"r=setUserData" + sn + "&userdata=" + with("H:5;", "H:999999999;"), "userdata"},
      {"r=setUserData" + sn + "&userdata=" + with("H:5;", "H:-1;"), "userdata"},
      {"r=setUserData" + sn + "&userdata=" + with("B:0;", "B:-3;"), "userdata"},
      {"r=setUserData" + sn + "&userdata=" + with("S:1:1000000000;", "S:1:8000000000;"), "userdata"},
      {"r=setUserData" + sn + "&userdata=" + with("C:0;", "C:99;"), "userdata"},
      {"r=setUserData" + sn + "&userdata=" + with("P13:0;", "P13:-1;"), "userdata"},
  };
  for (const auto &[plain, field] : cases) {
    SCOPED_TRACE(plain);
    Answer answer = send(plain);
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_EQ(answer.code(), 40011) << answer.body;
    // Indexing a missing member trips an assertion in RapidJSON, so the test has to stop here
    // before the next line reads the field.
    ASSERT_TRUE(answer.json.IsObject() && answer.json.HasMember("field")) << answer.body;
    EXPECT_EQ(std::string(answer.json["field"].GetString()), field) << answer.body;
  }
  EXPECT_EQ(userData(1), state);
  EXPECT_STREQ(save(1, 101, 0).json["data"]["myScore"].GetString(), "500");
  EXPECT_EQ(save(1, 101, 0).json["data"]["top"].Size(), 1u);
  // A name may still hold "&", "=" and even an empty piece: the game sends it as it is.
  EXPECT_EQ(send("r=avatar" + sn + "&name=a&&b=&avatar=2").code(), 200);
  EXPECT_EQ(send("r=getUserData" + sn).text("name"), "a&&b=");
}

TEST_P(ServiceTest, EveryStateStringTheGameWritesIsAccepted) {
  std::string played = kFirstRunStateString;
  // The length has to match the searched text, 14 here, or a leftover digit would spoil the
  // string. The new value still has ten digits, but two carry a minus sign, so the field grows to
  // 16 characters and must be accepted all the same.
  played.replace(played.find("S:1:1000000000"), 14, "S:1:-4-320000000");
  played.replace(played.find("M:1000000000000"), 15, "M:1100000000000");
  played.replace(played.find("G:0;"), 4, "G:20;");
  played.replace(played.find("P13:0;"), 6, "P13:123456789;");
  EXPECT_EQ(send("r=setUserData&sn=" + device(1) + "&userdata=" + played).status, 200);
  EXPECT_EQ(userData(1), played);
}

TEST_P(ServiceTest, RequestsAtOnceAllLand) {
  std::vector<std::thread> players;
  for (int p = 1; p <= 8; ++p)
    players.emplace_back([this, p] {
      httplib::Client client("127.0.0.1", service_->port());
      for (int i = 1; i <= 10; ++i) {
        // Scores rise within each thread, so a player's last save is the best: 8 * 100 + 10 = 810
        // for player 8 and 110 for player 1. A lost update would show as a smaller number.
        std::string text = "r=save&sn=" + device(p) + "&name=p" + std::to_string(p) +
                           "&stage=101&score=" + std::to_string(p * 100 + i) + "&avatar=0";
        auto res = client.Get(
            ("/gameservice/index.php?data=" + encodePayload(text, "bnf_wepa_ryl6", 3600).value()).c_str());
        EXPECT_TRUE(res && res->status == 200);
      }
    });
  for (std::thread &t : players)
    t.join();
  Answer answer = save(1, 101, 0); // the leaderboard lives in the answer's document
  const rapidjson::Value &top = answer.json["data"]["top"];
  ASSERT_EQ(top.Size(), 8u);
  EXPECT_STREQ(top[0]["score"].GetString(), "810");
  EXPECT_STREQ(top[7]["score"].GetString(), "110");
}

TEST_P(ServiceTest, TheDataOutlivesTheService) {
  save(1, 101, 500);
  ServiceOptions options;
  options.dataDir = dir_.path();
  if (GetParam() == "postgresql")
    options.database = cluster()->url();
  // The first service is destroyed before the second starts, so nothing held in its memory can
  // supply the score.
  service_.reset();
  startService(options);
  EXPECT_STREQ(save(1, 101, 0).json["data"]["myScore"].GetString(), "500");
}

TEST_P(ServiceTest, ADatabaseFailureIsReportedAndLogged) {
  save(1, 101, 500);
  // With the table gone the request is still valid and only the database step fails, hence status
  // 500 and not 400.
  sqlBehind("DROP TABLE scores");
  Answer answer = save(1, 101, 600);
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.code(), 50000);
  EXPECT_TRUE(logged("database: ")) << "the operator hears why";
  EXPECT_TRUE(logged("save 500 code 50000"));
  EXPECT_FALSE(logged(device(1))) << "and never the request's values";
}

// The parameter doubles as the suffix of the test name, so a further value must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, ServiceTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto &info) { return info.param; });

} // namespace
