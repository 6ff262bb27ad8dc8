/*
 * Checks when the scheduler runs its callbacks, by feeding it frame lengths by hand through
 * update() and counting or recording the runs. A timer is known by its key together with the
 * address of a target, so plain local ints serve as targets and their values are not used. Pausing
 * goes by target and covers its timers and its per-frame update together. The last argument of
 * schedule and scheduleUpdate is `false` throughout: everything starts unpaused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sched/Scheduler.h"
#include "tests/support/CaseName.h"

namespace tv {
namespace {

// Runs `frames` frames of `dt` and returns the frame numbers (1-based) on which the timer fired.
std::vector<int> firings(Scheduler &s, int &target, float interval, unsigned repeat, float delay, int frames,
                         float dt) {
  std::vector<int> fired;
  // Declared outside the loop because the callback reads it to learn which frame is running.
  int frame = 0;
  // The callback refers to `fired` and `frame`, which end with this function, so a caller must not
  // update `s` again while the timer is still scheduled.
  s.schedule([&](float) { fired.push_back(frame); }, &target, "t", interval, repeat, delay, false);
  for (frame = 1; frame <= frames; ++frame)
    s.update(dt);
  return fired;
}

struct TimerCase {
  friend void PrintTo(const TimerCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  float interval;
  // Runs after the first one: 0 means a single run and 2 means three.
  unsigned repeat;
  float delay;
  std::vector<int> expected;
};

class SchedulerTimers : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimers, FireOnTheExpectedFrames) {
  const TimerCase &c = GetParam();
  Scheduler s;
  int target = 0;
  EXPECT_EQ(firings(s, target, c.interval, c.repeat, c.delay, 12, 0.1f), c.expected);
}

// A delay takes the place of the first interval and is not added to it: "delay_then_repeat" first
// runs at 1.0 s, not 1.1 s, then at 1.1 s and 1.2 s. Without a delay the first run waits one
// interval, so 0.4 s gives frames 4, 8 and 12.
INSTANTIATE_TEST_SUITE_P(Cases, SchedulerTimers,
                         ::testing::Values(
                             // Frames are 0.1 s: frame n ends at n × 0.1 s.
                             TimerCase{"once_after_delay", 0, 0, 0.3f, {3}},
                             TimerCase{"every_frame_three_times", 0, 2, 0, {1, 2, 3}},
                             TimerCase{"interval_forever", 0.4f, kRepeatForever, 0, {4, 8, 12}},
                             // After 1 s, then twice more 0.1 s apart: the "poll three times" pattern.
                             TimerCase{"delay_then_repeat", 0.1f, 2, 1.0f, {10, 11, 12}},
                             TimerCase{"interval_with_repeat", 0.2f, 1, 0, {2, 4}}),
                         tv::test::CaseName());

// What a host may sleep for: the next timer's time, nothing while an update is due every frame.
TEST(Scheduler, SaysWhenTheNextWorkIsDue) {
  Scheduler s;
  int timer = 0, delayed = 0, updated = 0;
  // With nothing scheduled there is no next time, which is told as infinity.
  EXPECT_TRUE(std::isinf(s.secondsUntilDue()));
  s.schedule([](float) {}, &timer, "t", 2, kRepeatForever, 0, false);
  s.schedule([](float) {}, &delayed, "d", 0.5f, kRepeatForever, 3, false);
  s.update(0.5f);
  // The first timer has 2 - 0.5 = 1.5 s left and the delayed one 3 - 0.5 = 2.5 s; the nearer one
  // counts.
  EXPECT_NEAR(s.secondsUntilDue(), 1.5, 1e-6);
  s.update(1.5f); // the timer ran; its next run is an interval on, the delayed one's first 1 s on
  EXPECT_NEAR(s.secondsUntilDue(), 1, 1e-6);
  s.pauseTarget(&delayed);
  // A paused target no longer counts, so the answer is the first timer's full interval.
  EXPECT_NEAR(s.secondsUntilDue(), 2, 1e-6);
  s.scheduleUpdate(
      &updated, 0, [](float) {}, false);
  EXPECT_EQ(s.secondsUntilDue(), 0);
  s.pauseTarget(&updated);
  s.setTimeScale(2); // game seconds run twice as fast
  // The timer has 2 game seconds left, which pass in 1 real second.
  EXPECT_NEAR(s.secondsUntilDue(), 1, 1e-6);
  s.pauseTarget(&timer);
  EXPECT_TRUE(std::isinf(s.secondsUntilDue()));
}

TEST(Scheduler, LongFrameOwesSeveralRuns) {
  Scheduler s;
  int target = 0, runs = 0;
  s.schedule([&](float) { ++runs; }, &target, "t", 0.1f, kRepeatForever, 0, false);
  s.update(0.35f);
  // 0.35 s holds three whole intervals of 0.1 s, and each gets its own run within the one update.
  EXPECT_EQ(runs, 3);
}

TEST(Scheduler, TimersDueAfterWholeFramesRunOnThatFrame) {
  for (int frames : {1, 6, 60, 90, 120, 600}) {
    Scheduler s;
    // `ranOn` has three states: 0 before the run, -1 when the callback has just run, then the
    // number of the frame, which the loop fills in because the callback cannot see it.
    int target = 0, ranOn = 0;
    s.schedule([&](float) { ranOn = ranOn ? ranOn : -1; }, &target, "t", 0, 0, frames / 60.f, false);
    // Goes one frame too far on purpose, so that a late run is reported as such. The many
    // additions of 1/60 must not drift the run to a neighbouring frame, even after 600 of them.
    for (int f = 1; f <= frames + 1 && ranOn == 0; ++f) {
      s.update(1.f / 60);
      if (ranOn == -1)
        ranOn = f;
    }
    EXPECT_EQ(ranOn, frames) << frames << " frames";
  }
}

TEST(Scheduler, CallbackUnschedulesItself) {
  Scheduler s;
  int target = 0, runs = 0;
  s.schedule(
      [&](float) {
        // The timer is removed while its own callback is running, and the three updates left must
        // not run it again.
        if (++runs == 2)
          s.unschedule("t", &target);
      },
      &target, "t", 0, kRepeatForever, 0, false);
  for (int i = 0; i < 5; ++i)
    s.update(0.1f);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(s.isScheduled("t", &target));
}

TEST(Scheduler, CallbackUnschedulesAndReschedulesItsOwnKey) {
  Scheduler s;
  int target = 0;
  std::vector<float> times;
  float now = 0;
  // A named std::function rather than a lambda held by auto, because the body has to pass itself
  // to schedule.
  std::function<void(float)> fn = [&](float) {
    times.push_back(now);
    s.unschedule("t", &target);
    if (times.size() < 3)
      s.schedule(fn, &target, "t", 0.2f, 0, 0, false);
  };
  s.schedule(fn, &target, "t", 0.2f, 0, 0, false);
  for (int i = 1; i <= 10; ++i) {
    // Set before the update, so a run is stamped with the time at which its frame ends.
    now = i * 0.1f;
    s.update(0.1f);
  }
  ASSERT_EQ(times.size(), 3u);
  // A timer scheduled from a callback starts counting on the next frame.
  EXPECT_NEAR(times[0], 0.2f, 1e-5);
  // Were the current frame counted for the new timer, this would be 0.3.
  EXPECT_NEAR(times[1], 0.4f, 1e-5);
  EXPECT_NEAR(times[2], 0.6f, 1e-5);
}

TEST(Scheduler, CallbackUnschedulesAnotherTarget) {
  Scheduler s;
  int a = 0, b = 0, bRuns = 0;
  // The first timer runs before the second in the same update, so b has to be skipped although it
  // was due in that very frame.
  s.schedule([&](float) { s.unscheduleAllForTarget(&b); }, &a, "a", 0, kRepeatForever, 0, false);
  s.schedule([&](float) { ++bRuns; }, &b, "b", 0, kRepeatForever, 0, false);
  s.update(0.1f);
  s.update(0.1f);
  EXPECT_EQ(bRuns, 0);
}

TEST(Scheduler, PausedTargetsWaitAndResumeWhereTheyWere) {
  Scheduler s;
  int target = 0, runs = 0, updates = 0;
  s.schedule([&](float) { ++runs; }, &target, "t", 0.3f, kRepeatForever, 0, false);
  s.scheduleUpdate(
      &target, 0, [&](float) { ++updates; }, false);
  s.update(0.2f);
  s.pauseTarget(&target);
  for (int i = 0; i < 10; ++i)
    s.update(0.2f);
  // The 2 s spent paused do not count: 0.2 s had passed before, and the 0.1 s after resuming
  // completes the 0.3.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(updates, 1);
  s.resumeTarget(&target);
  s.update(0.1f);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(updates, 2);
}

TEST(Scheduler, UpdatesRunByPriorityThenOrderOfScheduling) {
  Scheduler s;
  int a, b, c, d;
  std::string order;
  s.scheduleUpdate(
      &a, 1, [&](float) { order += 'a'; }, false);
  s.scheduleUpdate(
      &b, -1, [&](float) { order += 'b'; }, false);
  s.scheduleUpdate(
      &c, 1, [&](float) { order += 'c'; }, false);
  s.scheduleUpdate(
      &d, 0, [&](float) { order += 'd'; }, false);
  s.update(0.1f);
  // b has priority -1 and d has 0; a and c share 1, and a was scheduled first.
  EXPECT_EQ(order, "bdac");
}

TEST(Scheduler, ReschedulingARunningKeyKeepsItsElapsedTime) {
  Scheduler s;
  int target = 0, runs = 0;
  auto fn = [&](float) { ++runs; };
  s.schedule(fn, &target, "t", 0.5f, kRepeatForever, 0, false);
  for (int i = 0; i < 10; ++i) { // scheduled again every frame, as a tick might
    s.schedule(fn, &target, "t", 0.5f, kRepeatForever, 0, false);
    s.update(0.1f);
  }
  // Ten frames make 1 s, so the timer runs at 0.5 and 1.0. Had each call started it afresh, it
  // would never have got past 0.1.
  EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace tv
