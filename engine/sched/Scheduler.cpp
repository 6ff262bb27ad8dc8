#include "engine/sched/Scheduler.h"

#include <algorithm>
#include <limits>

namespace tv {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(void *target, int priority, SchedulerFunc fn, bool paused) {
  for (auto &u : updates_)
    if (u->target == target && !u->dead)
      return;
  auto entry = std::make_unique<Update>(Update{target, priority, std::move(fn), pausedFlag(target, paused)});
  // Stable insertion keeps the order of scheduling among equal priorities.
  auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                             [](int p, const std::unique_ptr<Update> &u) { return p < u->priority; });
  if (updating_) {
    // Inserting shifts indices under the running loop; append and sort after it.
    updates_.push_back(std::move(entry));
    hasGarbage_ = unsorted_ = true;
  } else {
    updates_.insert(at, std::move(entry));
  }
}

const bool *Scheduler::pausedFlag(void *target, bool paused) {
  // A new entry paused pauses its target; one that is not leaves the target as it is.
  auto [flag, added] = paused_.try_emplace(target, paused);
  if (paused)
    flag->second = true;
  return &flag->second;
}

void Scheduler::unscheduleUpdate(void *target) {
  for (auto &u : updates_)
    if (u->target == target && !u->dead) {
      u->dead = true;
      hasGarbage_ = true;
    }
  if (!updating_)
    collectGarbage();
}

Scheduler::Timer *Scheduler::findTimer(const std::string &key, void *target) const {
  for (auto &t : timers_)
    if (t->target == target && t->key == key && !t->dead)
      return t.get();
  return nullptr;
}

void Scheduler::schedule(SchedulerFunc fn, void *target, const std::string &key, float interval,
                         unsigned repeat, float delay, bool paused) {
  if (Timer *existing = findTimer(key, target)) {
    existing->interval = interval;
    existing->repeat = repeat;
    existing->delay = delay;
    existing->fn = std::make_shared<const SchedulerFunc>(std::move(fn));
    return;
  }
  timers_.push_back(
      std::make_unique<Timer>(Timer{target, key, std::make_shared<const SchedulerFunc>(std::move(fn)),
                                    pausedFlag(target, paused), interval, repeat, delay}));
}

void Scheduler::unschedule(const std::string &key, void *target) {
  if (Timer *t = findTimer(key, target)) {
    t->dead = true;
    hasGarbage_ = true;
  }
  if (!updating_)
    collectGarbage();
}

void Scheduler::unscheduleAllForTarget(void *target) {
  // Every node that goes asks, and most had nothing scheduled.
  for (auto &t : timers_)
    if (t->target == target && !t->dead)
      t->dead = hasGarbage_ = true;
  for (auto &u : updates_)
    if (u->target == target && !u->dead)
      u->dead = hasGarbage_ = true;
  paused_.erase(target);
  if (!updating_)
    collectGarbage();
}

void Scheduler::unscheduleAll() {
  for (auto &t : timers_)
    t->dead = true;
  for (auto &u : updates_)
    u->dead = true;
  paused_.clear();
  hasGarbage_ = true;
  if (!updating_)
    collectGarbage();
}

bool Scheduler::isScheduled(const std::string &key, void *target) const {
  return findTimer(key, target);
}

void Scheduler::pauseTarget(void *target) {
  paused_[target] = true;
}

void Scheduler::resumeTarget(void *target) {
  // A target without a flag is not paused: every node entering the scene need not get one.
  if (auto flag = paused_.find(target); flag != paused_.end())
    flag->second = false;
}

bool Scheduler::isTargetPaused(void *target) const {
  auto it = paused_.find(target);
  return it != paused_.end() && it->second;
}

void Scheduler::runTimer(Timer &timer, float dt) {
  timer.elapsed += dt;
  // A long frame may owe several runs; each run consumes its own interval.
  while (!timer.dead) {
    float due = timer.timesRun == 0 && timer.delay > 0 ? timer.delay : timer.interval;
    // A millionth of slack, so that a timer due after n whole frames runs on the n-th.
    if (timer.elapsed < due * (1 - 1e-6))
      return;
    timer.elapsed = due > 0 ? std::max(0.0, timer.elapsed - due) : 0;
    bool last = timer.repeat != kRepeatForever && timer.timesRun >= timer.repeat;
    ++timer.timesRun;
    if (last) {
      timer.dead = true;
      hasGarbage_ = true;
    }
    // Held: the callback may reschedule its own key and replace `fn`.
    std::shared_ptr<const SchedulerFunc> fn = timer.fn;
    (*fn)(due > 0 ? due : dt);
    if (due <= 0)
      return; // every-frame timers run once per frame
  }
}

bool Scheduler::hasWork() const {
  auto running = [this](void *target) { return !isTargetPaused(target); };
  for (const auto &update : updates_)
    if (!update->dead && running(update->target))
      return true;
  for (const auto &timer : timers_)
    if (!timer->dead && running(timer->target))
      return true;
  return false;
}

double Scheduler::secondsUntilDue() const {
  double soonest = std::numeric_limits<double>::infinity();
  if (timeScale_ <= 0)
    return soonest;
  for (const auto &update : updates_)
    if (!update->dead && !isTargetPaused(update->target))
      return 0;
  for (const auto &timer : timers_)
    if (!timer->dead && !isTargetPaused(timer->target)) {
      float due = timer->timesRun == 0 && timer->delay > 0 ? timer->delay : timer->interval;
      soonest = std::min(soonest, std::max(0.0, double(due) - timer->elapsed));
    }
  return soonest / timeScale_;
}

void Scheduler::update(float dt) {
  dt *= timeScale_;
  updating_ = true;
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    Update &u = *updates_[i];
    // An entry is never replaced nor freed while the frame runs, so its function is called in place.
    if (!u.dead && !*u.paused)
      u.fn(dt);
  }
  // Timers added by callbacks during this frame start counting next frame.
  std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Timer &t = *timers_[i];
    if (!t.dead && !*t.paused)
      runTimer(t, dt);
  }
  updating_ = false;
  collectGarbage();
}

void Scheduler::collectGarbage() {
  if (!hasGarbage_)
    return;
  hasGarbage_ = false;
  std::erase_if(updates_, [](const std::unique_ptr<Update> &u) { return u->dead; });
  if (unsorted_)
    std::stable_sort(updates_.begin(), updates_.end(),
                     [](const auto &a, const auto &b) { return a->priority < b->priority; });
  unsorted_ = false;
  std::erase_if(timers_, [](const std::unique_ptr<Timer> &t) { return t->dead; });
}

} // namespace tv
