#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

using SchedulerFunc = std::function<void(float dt)>;

// `repeat` counts the runs after the first one; this value means "for ever".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Per-frame updates and timed callbacks, keyed by an opaque target (usually a
// Node) and, for timers, a name. Callbacks may schedule and unschedule anything,
// themselves included, while they run.
class Scheduler {
public:
  Scheduler();
  ~Scheduler();

  // Calls `fn(dt)` every frame; lower priorities run first, equal ones in order
  // of scheduling. Scheduling a target again only changes nothing.
  void scheduleUpdate(void *target, int priority, SchedulerFunc fn, bool paused);
  void unscheduleUpdate(void *target);

  // Calls `fn(elapsed)` every `interval` seconds (every frame for 0), the first
  // time after `delay` seconds when given (after `interval` otherwise), `repeat`
  // more times after that. Scheduling a key that already runs changes its
  // interval, repeat count and delay and keeps its elapsed time.
  void schedule(SchedulerFunc fn, void *target, const std::string &key, float interval, unsigned repeat,
                float delay, bool paused);
  void unschedule(const std::string &key, void *target);
  void unscheduleAllForTarget(void *target);
  void unscheduleAll();
  bool isScheduled(const std::string &key, void *target) const;

  void pauseTarget(void *target);
  void resumeTarget(void *target);
  bool isTargetPaused(void *target) const;

  // Whether a frame would run anything: an update or timer of a target not paused.
  bool hasWork() const;
  // Game seconds until a frame would run anything: 0 with an update or an every-frame timer
  // of a target not paused, infinity with nothing scheduled.
  double secondsUntilDue() const;

  // Runs one frame: the per-frame updates, then the timers.
  void update(float dt);

  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale; }

private:
  // Each entry points at its target's flag in `paused_`, so a frame looks up no target. The
  // flag lives while the entry does: only unscheduling every entry of a target erases it.
  struct Update {
    void *target;
    int priority;
    SchedulerFunc fn;
    const bool *paused;
    bool dead = false;
  };
  struct Timer {
    void *target;
    std::string key;
    // Shared, so that a callback that replaces its own timer's function runs on to its end.
    std::shared_ptr<const SchedulerFunc> fn;
    const bool *paused;
    float interval;
    unsigned repeat;
    float delay;
    double elapsed = 0; // frame times don't sum exactly in float (60 × 1/60 < 1)
    unsigned timesRun = 0;
    bool dead = false;
  };

  Timer *findTimer(const std::string &key, void *target) const;
  const bool *pausedFlag(void *target, bool paused);
  void collectGarbage();
  void runTimer(Timer &timer, float dt);

  std::vector<std::unique_ptr<Update>> updates_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::unordered_map<void *, bool> paused_;
  float timeScale_ = 1;
  bool updating_ = false;
  bool hasGarbage_ = false;
  bool unsorted_ = false; // updates scheduled during a frame wait at the end, out of order
};

} // namespace tv
