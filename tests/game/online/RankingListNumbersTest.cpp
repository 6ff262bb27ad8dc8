/*
 * Checks how scores in a ranking reply become ints: 9.3e24 stops at INT_MAX, -1e300 at INT_MIN,
 * and the quoted "77" is read as a number.
 */
#include "game/online/RankingList.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RankingListNumbers, ScoresBeyondEveryIntegerTypeAreClamped) {
  RankingList *reply = RankingList::getMyInstance(
      R"({"code":"200","data":{"top":[{"name":"a","score":9.3e24},{"name":"b","score":-1e300},)"
      R"({"name":"c","score":"77"}]}})");
  std::vector<TotalRankStruct> top = reply->readJsonDte();
  RankingList::del();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].lScore, INT_MAX);
  EXPECT_EQ(top[1].lScore, INT_MIN);
  EXPECT_EQ(top[2].lScore, 77);
}

} // namespace
