#include "protocol/StateStringFormat.h"
#include "protocol/GameNumbers.h"
#include "game/save/SaveSchema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string replaced(const std::string &from, const std::string &to) {
  std::string text = kFirstRunStateString;
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(StateStringFormatTest, TheFirstRunStringAndWhatTheGameWritesHold) {
  EXPECT_TRUE(isStateString(kFirstRunStateString));
  for (auto [from, to] : {std::pair{"S:1:1000000000;", "S:1:-4-3-21000000;"},
                          {"M:1000000000000;", "M:2210000000000;"},
                          {"H:5;", "H:-1;"},
                          {"G:0;", "G:999999999;"},
                          {"13:000000000;", "13:-9-9-9-9-9-9-9-9-9;"}})
    EXPECT_TRUE(isStateString(replaced(from, to))) << to;
}

TEST(StateStringFormatTest, AnythingElseIsRefused) {
  const std::pair<const char *, const char *> cases[] = {
      {"M:1000000000000;", "M:100000000000;"},  // a map digit short
      {"M:1000000000000;", "M:10000000000x0;"}, // not a digit
      {"S:1:1000000000;", "S:1:10000000000;"},  // a stage too many
      {"S:1:1000000000;", "S:1:100000000-;"},   // "-" without its digit
      {"S:1:1000000000;", "1:1000000000;"},     // the header gone
      {"2:00000;", "2:00000;2:00000;"},         // a field twice
      {"H:5;", "H:;"},                          // empty number
      {"G:0;", "G:1000000000;"},                // over nine digits
      {"W:2000000;", "W:20000000;"},            // eight weapons
      {"R:200;", "R:20;"},                      // two characters
      {"P13:0;", "P13:0"},                      // the last ";" missing
      {"P13:0;", "P13:0;X:1;"},                 // something after the end
      {"C:0;L:0;", "L:0;C:0;"},                 // out of order
      {"K1:0;", "K1:0;' OR 1=1 --;"},           // not a field
  };
  for (auto [from, to] : cases)
    EXPECT_FALSE(isStateString(replaced(from, to))) << to;
  EXPECT_FALSE(isStateString(""));
  EXPECT_FALSE(isStateString(replaced("G:0;", "G:" + std::string(500, '0') + ";")));
}

TEST(StateStringFormatTest, TheBoundsNameTheFirstFieldTheGameCannotHold) {
  EXPECT_EQ(stateStringProblem(kFirstRunStateString), nullptr);
  EXPECT_EQ(stateStringProblem(replaced("S:1:1000000000;", "S:1:-4-3-21000000;")), nullptr);
  EXPECT_EQ(stateStringProblem(replaced("C:0;", "C:12;")), nullptr);
  EXPECT_EQ(stateStringProblem(replaced("G:0;", "G:999999999;")), nullptr);
  const std::pair<const char *, const char *> cases[][2] = {
      {{"M:1000000000000;", "M:0000000000000;"}, {"M:", ""}}, // nothing open
      {{"M:1000000000000;", "M:1300000000000;"}, {"M:", ""}},
      {{"H:5;", "H:6;"}, {"H:", ""}},
      {{"H:5;", "H:-1;"}, {"H:", ""}},
      {{"G:0;", "G:-20;"}, {"G:", ""}},
      {{"B:0;", "B:-1;"}, {"B:", ""}},
      {{"C:0;", "C:13;"}, {"C:", ""}},
      {{"S:1:1000000000;", "S:1:1500000000;"}, {"S:1:", ""}},
      {{"13:000000000;", "13:-9-9-9-9-9-9-9-9-9;"}, {"13:", ""}},
      {{"P13:0;", "P13:-7;"}, {"P13:", ""}},
      {{"P13:0;", "P13:0"}, {"format", ""}},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(stateStringProblem(replaced(c[0].first, c[0].second)), c[1].first) << c[0].second;
  EXPECT_STREQ(stateStringProblem(""), "format");
}

TEST(StateStringFormatTest, StageNumbersOfExistingStagesOnly) {
  for (long good : {101L, 110L, 201L, 205L, 909L, 911L, 1301L, 1309L})
    EXPECT_TRUE(isStageNumber(good)) << good;
  for (long bad : {0L, -101L, 100L, 111L, 200L, 206L, 912L, 1310L, 1401L, 100000101L})
    EXPECT_FALSE(isStageNumber(bad)) << bad;
}

TEST(StateStringFormatTest, TheServiceTakesTheNumberOfEveryStageAndOnlyThose) {
  for (int map = 0; map < 13; ++map) {
    for (int stage = 0; stage < stagesOfMap(map); ++stage)
      EXPECT_TRUE(isStageNumber(serviceStageNumber(map, stage))) << map << ":" << stage;
    EXPECT_FALSE(isStageNumber(serviceStageNumber(map, stagesOfMap(map)))) << map;
  }
  EXPECT_EQ(serviceStageNumber(0, 0), 101);
  EXPECT_EQ(serviceStageNumber(12, 8), 1309);
}

} // namespace
