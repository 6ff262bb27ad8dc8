/*
 * Runs groups of actions as one: in order, side by side, a set number of times, or endlessly.
 * Sequence, Spawn and Repeat turn the fraction t of their own duration into a fraction for each
 * part, while RepeatForever has no end and passes raw frame time to its inner action. A part is
 * started, updated, then stopped, and a running flag records that a stop is still owed. Since a
 * part may stop its container from inside a call, the loops look at getTarget() again after such
 * calls, and a null target ends them.
 */
#include "engine/action/ActionComposite.h"

#include <algorithm>

namespace tv {

namespace {

float lengthOf(const FiniteTimeAction *action) {
  // A negative duration counts as 0, so it cannot shorten a total or make one part's boundary lie
  // before the previous one.
  return std::max(0.f, action->getDuration());
}

FiniteTimeAction *cloneOf(const FiniteTimeAction *action) {
  // A clone has the type of its original.
  return static_cast<FiniteTimeAction *>(action->clone());
}

// The auto parameter lets this serve both Sequence and Spawn, whose Part structs are separate
// types sharing only the action member. The raw pointers are held just until the new container's
// constructor puts them into Ptr members.
std::vector<FiniteTimeAction *> clonesOf(const auto &parts) {
  std::vector<FiniteTimeAction *> clones;
  for (const auto &part : parts)
    clones.push_back(cloneOf(part.action.get()));
  return clones;
}

} // namespace

// --- Sequence

Sequence *Sequence::create(std::initializer_list<FiniteTimeAction *> actions) {
  return create(std::vector<FiniteTimeAction *>(actions));
}

Sequence *Sequence::create(const std::vector<FiniteTimeAction *> &actions) {
  return createAutoreleased<Sequence>(actions);
}

// The total must be known before any boundary can be computed, hence two passes over the list.
// Parts of 1, 0 and 3 seconds give the ranges 0 to 0.25, 0.25 to 0.25, and 0.25 to 1. If the total
// is 0, every fraction is 0 except the last `to`, and one update(1) runs all the parts in order.
Sequence::Sequence(const std::vector<FiniteTimeAction *> &actions) : ActionInterval(0) {
  float total = 0;
  for (FiniteTimeAction *action : actions)
    if (action)
      total += lengthOf(action);
  setDuration(total);
  // Boundaries as fractions of the whole: update(t) compares them with t, and
  // t = elapsed / total is exactly `to` when the elapsed time is exactly a part's end.
  float end = 0;
  for (FiniteTimeAction *action : actions) {
    if (!action)
      continue;
    Part part{action, total > 0 ? end / total : 0, 0};
    end += lengthOf(action);
    part.to = total > 0 ? end / total : 0;
    parts_.push_back(std::move(part));
  }
  if (!parts_.empty())
    parts_.back().to = 1; // rounding must not leave the last part unfinished
}

// Rebuilding from cloned parts computes the boundaries anew and leaves the progress in current_
// and running_ behind.
Sequence *Sequence::clone() const {
  return create(clonesOf(parts_));
}

void Sequence::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  running_ = !parts_.empty();
  if (running_)
    parts_[0].action->startWithTarget(target);
}

void Sequence::update(float t) {
  // One call may pass several boundaries. With parts of 1, 0 and 3 seconds, t = 0.5 finishes the
  // first, starts and finishes the second, then gives the third (0.5 - 0.25) / 0.75, a third of
  // its way.
  while (current_ < parts_.size()) {
    Part &part = parts_[current_];
    if (!running_) {
      part.action->startWithTarget(getTarget());
      running_ = true;
    }
    if (t < part.to) {
      if (part.to > part.from) // false only when an easing took t back before this part
        part.action->update((t - part.from) / (part.to - part.from));
      return;
    }
    part.action->update(1);
    if (!getTarget())
      return; // the part stopped this sequence, and stop() ended the part
    // The flag is cleared before the call so that a stop() of this sequence from inside the part's
    // stop() does not stop the part a second time.
    running_ = false;
    part.action->stop();
    ++current_;
    if (!getTarget())
      return;
  }
}

// Only the current part can be running: earlier ones were stopped as they finished and later ones
// have not started. The base comes last, so the part is stopped before the base ends this action.
void Sequence::stop() {
  if (running_) {
    running_ = false;
    parts_[current_].action->stop();
  }
  ActionInterval::stop();
}

// --- Spawn

Spawn *Spawn::create(std::initializer_list<FiniteTimeAction *> actions) {
  return create(std::vector<FiniteTimeAction *>(actions));
}

Spawn *Spawn::create(const std::vector<FiniteTimeAction *> &actions) {
  return createAutoreleased<Spawn>(actions);
}

Spawn::Spawn(const std::vector<FiniteTimeAction *> &actions) : ActionInterval(0) {
  float longest = 0;
  for (FiniteTimeAction *action : actions)
    if (action)
      longest = std::max(longest, lengthOf(action));
  setDuration(longest);
  for (FiniteTimeAction *action : actions)
    if (action)
      parts_.push_back({action, longest > 0 ? lengthOf(action) / longest : 0});
}

Spawn *Spawn::clone() const {
  return create(clonesOf(parts_));
}

void Spawn::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  for (Part &part : parts_) {
    part.running = true;
    part.action->startWithTarget(target);
  }
}

void Spawn::update(float t) {
  for (Part &part : parts_) {
    if (!part.running)
      continue;
    // At t = 0.125 a part with share 0.25 is halfway. A share of 0 skips the division and goes
    // straight to update(1), so an instant part finishes on the first update.
    if (part.share > 0 && t < part.share) {
      part.action->update(t / part.share);
    } else {
      part.action->update(1);
      if (!getTarget())
        return;
      part.running = false;
      part.action->stop();
    }
    if (!getTarget())
      return;
  }
}

// Parts that reached their own end were already stopped by update() and are passed over here.
void Spawn::stop() {
  for (Part &part : parts_)
    if (part.running) {
      part.running = false;
      part.action->stop();
    }
  ActionInterval::stop();
}

// --- Repeat

Repeat *Repeat::create(FiniteTimeAction *action, int times) {
  // A null action gives a null Repeat, because the constructor reads the action's duration; a
  // Sequence or Spawn then skips that null.
  return action ? createAutoreleased<Repeat>(action, times) : nullptr;
}

Repeat::Repeat(FiniteTimeAction *action, int times)
    : ActionInterval(lengthOf(action) * std::max(0, times)), inner_(action), times_(std::max(0, times)) {}

Repeat *Repeat::clone() const {
  return create(cloneOf(inner_.get()), times_);
}

void Repeat::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  // Counting starts over on each start, so a Repeat nested in another Repeat does all its passes
  // again.
  done_ = 0;
  running_ = times_ > 0;
  if (running_)
    inner_->startWithTarget(target);
}

void Repeat::update(float t) {
  while (done_ < times_) {
    if (!running_) {
      inner_->startWithTarget(getTarget());
      running_ = true;
    }
    // Pass k ends at t = (k + 1) / times, exactly what elapsed / duration gives then.
    if (t < float(done_ + 1) / times_) {
      // With 4 passes, t = 0.625 falls in pass 2 (counted from 0), and 0.625 * 4 - 2 = 0.5 is that
      // pass's own fraction. Passes that ended before it have been completed by the loop first.
      inner_->update(t * times_ - done_);
      return;
    }
    inner_->update(1);
    if (!getTarget())
      return;
    running_ = false;
    inner_->stop();
    ++done_;
    if (!getTarget())
      return;
  }
}

void Repeat::stop() {
  if (running_) {
    running_ = false;
    inner_->stop();
  }
  ActionInterval::stop();
}

// --- RepeatForever

RepeatForever *RepeatForever::create(ActionInterval *action) {
  return action ? createAutoreleased<RepeatForever>(action) : nullptr;
}

RepeatForever *RepeatForever::clone() const {
  return create(static_cast<ActionInterval *>(inner_->clone()));
}

void RepeatForever::startWithTarget(Node *target) {
  Action::startWithTarget(target);
  running_ = true;
  inner_->startWithTarget(target);
}

// A pass of 1 second whose elapsed time has reached 1.25 leaves 0.25 for the next. The leftover is
// read before the inner action is stopped and restarted, and the loop goes on while a leftover is
// long enough to complete another pass.
void RepeatForever::step(float dt) {
  inner_->step(dt);
  while (getTarget() && inner_->isDone()) {
    float left = std::max(0.f, inner_->getElapsed() - inner_->getDuration());
    running_ = false;
    inner_->stop();
    if (!getTarget())
      return;
    inner_->startWithTarget(getTarget());
    running_ = true;
    // A pass without length runs once a frame rather than for ever.
    if (inner_->getDuration() <= 0)
      return;
    inner_->step(left);
  }
}

void RepeatForever::stop() {
  if (running_) {
    running_ = false;
    inner_->stop();
  }
  Action::stop();
}

} // namespace tv
