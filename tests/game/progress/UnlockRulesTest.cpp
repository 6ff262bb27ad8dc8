// The unlocking rules of every map, run on a real save as the results screen runs them once
// a stage's saved stars improve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/PlayMode.h"
#include "game/progress/UnlockRules.h"
#include "game/save/MapProgress.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/support/CaseName.h"

namespace {

// A query run after the rules, with the single value it must give. Values are compared as text, so
// numbers are written as strings.
struct Check {
  std::string sql;
  std::string expected;
};

// One win on a prepared save. PrintTo makes the test framework show the row's name rather than its
// raw bytes.
struct Case {
  friend void PrintTo(const Case &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  std::string setup; // statements run on the fresh save
  const char *table;
  int stage; // the stage won
  int stars;
  std::vector<Check> checks;
};

// Stages 1..n of `table` open with one star each.
std::string starred(const std::string &table, int n) {
  // The stars are set together with the open state. Text appended after this one wins, which is
  // how a case takes the star of stage 2 away again.
  return "update " + table + " set Easy = 1, EasyStarsNum = 1 where ID <= " + std::to_string(n) + ";";
}

// Has no where clause: it sets the item's count in whatever rows Quest holds.
std::string quest(const std::string &item, int count) {
  return "update Quest set " + item + " = " + std::to_string(count) + ";";
}

// Opens a map and one of its stages without giving a star. The map gets state 2, while the rules
// write 1 for a map they open, so the two can be told apart in the checks.
std::string open(const std::string &table, int stage) {
  return "update MapUnlock set map" + std::to_string(MapNumberOfTable(table)) + " = 2;" + "update " + table +
         " set Easy = 1 where ID = " + std::to_string(stage) + ";";
}

// Reads 0 for a closed stage and 1 for one that has been opened.
std::string easy(const std::string &table, int stage) {
  return "select Easy from " + table + " where ID = " + std::to_string(stage);
}

std::string mapState(int map) {
  return "select map" + std::to_string(map) + " from MapUnlock";
}

// Many rows come in pairs that differ in one condition, so a failure points at that condition:
// four L cards leave map 2 closed, five open it together with its first stage. In the usual case
// the setup stars the stages before the one won, and the win supplies the missing star. Other rows
// win an earlier stage again, to show that a gate or a map also opens when its items arrived after
// the last stage was starred. The names become part of the test names, so they must be unique.
const Case kCases[] = {
    {"FirstStarOpensTheNextStage",
     "",
     "MapShanMai",
     1,
     1,
     {{easy("MapShanMai", 2), "1"}, {easy("MapShanMai", 3), "0"}}},
    {"NoStarOpensNothing", "", "MapShanMai", 1, 0, {{easy("MapShanMai", 2), "0"}}},
    {"GatedStageWaitsForItsBadges",
     starred("MapShanMai", 4) + quest("P1", 2),
     "MapShanMai",
     4,
     2,
     {{easy("MapShanMai", 5), "0"}}},
    {"GatedStageOpensWithThreeBadges",
     starred("MapShanMai", 4) + quest("P1", 3),
     "MapShanMai",
     4,
     2,
     {{easy("MapShanMai", 5), "1"}}},
    {"GatedStageWantsEveryOpenStageStarred",
     starred("MapShanMai", 4) + quest("P1", 3) + "update MapShanMai set EasyStarsNum = 0 where ID = 2;",
     "MapShanMai",
     4,
     2,
     {{easy("MapShanMai", 5), "0"}}},
    {"BadgeFromAnEarlierStageOpensTheGate",
     starred("MapShanMai", 4) + quest("P1", 3),
     "MapShanMai",
     2,
     3,
     {{easy("MapShanMai", 5), "1"}}},
    {"StageAfterTheGateOpensAsUsual",
     starred("MapShanMai", 5),
     "MapShanMai",
     5,
     1,
     {{easy("MapShanMai", 6), "1"}}},
    {"LastStageWithoutCardsOpensNoMap",
     starred("MapShanMai", 9) + open("MapShanMai", 10) + quest("L", 4),
     "MapShanMai",
     10,
     1,
     {{mapState(2), "0"}, {easy("MapPingYuan", 1), "0"}}},
    {"LastStageWithFiveCardsOpensTheNextMap",
     starred("MapShanMai", 9) + open("MapShanMai", 10) + quest("L", 5),
     "MapShanMai",
     10,
     1,
     {{mapState(2), "1"}, {easy("MapPingYuan", 1), "1"}, {mapState(3), "0"}}},
    {"SecondMapNeedsThreeVideos",
     open("MapPingYuan", 1) + starred("MapPingYuan", 4) + open("MapPingYuan", 5) + quest("V", 2),
     "MapPingYuan",
     5,
     1,
     {{mapState(3), "0"}}},
    {"ThirdVideoAndABetterLastStageOpenTheCoast",
     open("MapPingYuan", 1) + starred("MapPingYuan", 5) + quest("V", 3),
     "MapPingYuan",
     5,
     2,
     {{mapState(3), "1"}, {easy("MapHaiAn", 1), "1"}}},
    {"AnotherStageWithTheLastStarredOpensTheMapToo",
     open("MapPingYuan", 1) + starred("MapPingYuan", 5) + quest("V", 3),
     "MapPingYuan",
     2,
     3,
     {{mapState(3), "1"}}},
    {"AnOpenedMapIsNotOpenedAgain",
     open("MapPingYuan", 1) + starred("MapPingYuan", 5) + quest("V", 3) + "update MapUnlock set map3 = 2;",
     "MapPingYuan",
     5,
     2,
     {{mapState(3), "2"}}},
    {"Map7WantsTheBadgesAndTheKey",
     open("Map7", 1) + starred("Map7", 5) + quest("P6", 2),
     "Map7",
     5,
     2,
     {{mapState(8), "0"}}},
    {"Map7OpensMap8WithBoth",
     open("Map7", 1) + starred("Map7", 5) + quest("P6", 2) + quest("K1", 1),
     "Map7",
     5,
     2,
     {{mapState(8), "1"}, {easy("Map8", 1), "1"}}},
    {"Map9LastStageIsEleven",
     open("Map9", 1) + starred("Map9", 10) + quest("P8", 8),
     "Map9",
     10,
     1,
     {{mapState(10), "0"}, {easy("Map9", 11), "1"}}},
    {"Map10ThirdStageWantsTheSecondKey",
     open("Map10", 1) + starred("Map10", 2) + quest("K1", 1),
     "Map10",
     2,
     1,
     {{easy("Map10", 3), "0"}}},
    {"Map10ThirdStageOpensWithTheSecondKey",
     open("Map10", 1) + starred("Map10", 2) + quest("K2", 1),
     "Map10",
     2,
     1,
     {{easy("Map10", 3), "1"}, {easy("Map10", 4), "0"}}},
    {"Map10FourthStageWantsThePhone",
     open("Map10", 1) + starred("Map10", 3) + quest("K2", 1),
     "Map10",
     3,
     1,
     {{easy("Map10", 4), "0"}}},
    {"Map10FourthStageOpensWithThePhone",
     open("Map10", 1) + starred("Map10", 3) + quest("C1", 1),
     "Map10",
     3,
     1,
     {{easy("Map10", 4), "1"}}},
    {"Map10NextMapWantsClueAndBadges",
     open("Map10", 1) + starred("Map10", 10) + quest("P9", 5),
     "Map10",
     10,
     1,
     {{mapState(11), "0"}}},
    {"Map10OpensMap11",
     open("Map10", 1) + starred("Map10", 10) + quest("P9", 5) + quest("T", 1),
     "Map10",
     10,
     1,
     {{mapState(11), "1"}}},
    {"Map12ThirdStageWantsTheSecondPhone",
     open("Map12", 1) + starred("Map12", 2) + quest("C1", 1),
     "Map12",
     2,
     1,
     {{easy("Map12", 3), "0"}}},
    {"Map12ThirdStageOpensWithIt",
     open("Map12", 1) + starred("Map12", 2) + quest("C2", 1),
     "Map12",
     2,
     1,
     {{easy("Map12", 3), "1"}}},
    {"Map13StagesOpenOneByOne",
     open("Map13", 1) + starred("Map13", 3),
     "Map13",
     3,
     2,
     {{easy("Map13", 4), "1"}}},
    {"Map13LastStageWantsEightBadges",
     open("Map13", 1) + starred("Map13", 8) + quest("P12", 7),
     "Map13",
     8,
     2,
     {{easy("Map13", 9), "0"}}},
    {"Map13LastStageOpensWithThem",
     open("Map13", 1) + starred("Map13", 8) + quest("P12", 8),
     "Map13",
     8,
     2,
     {{easy("Map13", 9), "1"}}},
};

// ProgressTest takes no parameter itself, so the parameter interface is added beside it.
class UnlockRules : public ProgressTest, public ::testing::WithParamInterface<Case> {};

// RunUnlockRules takes no arguments: map and stage reach it through the globals, the stars through
// the save. Both must therefore be in place before it runs.
TEST_P(UnlockRules, OnAFreshSave) {
  const Case &c = GetParam();
  if (!c.setup.empty())
    exec(c.setup);
  g_sMapID = c.table;
  // The index counts from zero and is one less than the map number, whereas the stage number below
  // counts from one.
  g_Index = MapNumberOfTable(c.table) - 1;
  g_iCheckpointID = c.stage;
  SaveStageStars(c.table, c.stage, c.stars);
  // A win without stars skips the rules, so the zero-star row shows that storing the result does
  // not open the next stage by itself.
  if (c.stars > 0)
    RunUnlockRules();
  for (const Check &check : c.checks)
    EXPECT_EQ(value(check.sql), check.expected) << check.sql;
}

// Makes one test of each row, and each starts on its own save, so no row sees what another has
// unlocked.
INSTANTIATE_TEST_SUITE_P(EveryMap, UnlockRules, ::testing::ValuesIn(kCases), tv::test::CaseName());

// The networked save keeps the same progress in the state string.
class UnlockRulesOnline : public ProgressTest {
protected:
  // The mode is switched after the base SetUp, so nothing done there can set it back.
  void SetUp() override {
    ProgressTest::SetUp();
    m_iConOrLockMode = 1;
  }
  std::string state() const { return value("select strData from UERLOCK"); }
  // Replaces the first occurrence of `from`, which must be present: otherwise find gives npos and
  // replace throws. The result goes into the statement between single quotes, so the state must
  // not contain one.
  void setState(const std::string &from, const std::string &to) {
    std::string s = state();
    s.replace(s.find(from), from.size(), to);
    exec("update UERLOCK set strData = '" + s + "'");
  }
};

TEST_F(UnlockRulesOnline, AStarOpensTheNextStageInTheStateString) {
  g_sMapID = "MapShanMai";
  g_iCheckpointID = 1;
  SaveStageStars("MapShanMai", 1, 2);
  RunUnlockRules();
  // Each stage has one digit: 0 is closed, 1 is open without a star, and a starred stage holds its
  // stars plus one. Two stars on stage 1 thus give 3, and the rules turn the 0 of stage 2 into 1.
  EXPECT_NE(state().find("S:1:3100000000;"), std::string::npos) << state();
  // The local tables are not touched.
  EXPECT_EQ(value(easy("MapShanMai", 2)), "0");
}

TEST_F(UnlockRulesOnline, TheLastStageOpensTheNextMap) {
  // Ten times 2 means ten stages with one star each. With five L cards the conditions for the next
  // map are met as soon as stage 10 is saved and the rules run.
  setState("S:1:1000000000;", "S:1:2222222222;");
  setState("L:0;", "L:5;");
  g_sMapID = "MapShanMai";
  g_iCheckpointID = 10;
  SaveStageStars("MapShanMai", 10, 3);
  RunUnlockRules();
  // The second digit after M is the second map, now open. Its own entry, checked next, has five
  // stages with the first one open.
  EXPECT_NE(state().find("M:1100000000000;"), std::string::npos) << state();
  EXPECT_NE(state().find(";2:10000;"), std::string::npos) << state();
}

TEST_F(UnlockRulesOnline, AStoryMarkSurvivesTheStarUpdate) {
  // The minus in front of a stage's digit is the story mark. Saving three stars must change the 2
  // behind it to 4 and keep the sign, although the sign shifts the later digits by one character.
  setState("S:1:1000000000;", "S:1:-2100000000;");
  SaveStageStars("MapShanMai", 1, 3);
  EXPECT_NE(state().find("S:1:-4100000000;"), std::string::npos) << state();
}

} // namespace
