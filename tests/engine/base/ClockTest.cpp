/*
 * Checks that virtual time stands still between advance() calls and that useRealTime() goes back
 * to the real clock.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"

namespace tv {
namespace {

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
  Clock::useVirtualTime(1000);
  EXPECT_EQ(Clock::epochSeconds(), 1000);
  EXPECT_EQ(Clock::timeOfDay().microseconds, 0);
  // 1000 + 1.5 s reads as 1001 whole seconds plus 500000 microseconds.
  Clock::advance(1.5);
  TimeOfDay t = Clock::timeOfDay();
  EXPECT_EQ(t.seconds, 1001);
  EXPECT_EQ(t.microseconds, 500000);
  EXPECT_DOUBLE_EQ(Clock::now(), 1001.5);
  Clock::useRealTime();
  EXPECT_GT(Clock::epochSeconds(), 1700000000);
}

} // namespace
} // namespace tv
