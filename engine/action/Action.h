#pragma once

#include "engine/base/Ref.h"

namespace tv {

class Node;

// An action changes its target over time. The action manager calls
// `startWithTarget` once, then `step(dt)` every frame until `isDone()`, then
// `stop()`. An action runs on one target at a time; `clone()` gives a fresh copy
// for another target or another run.
class Action : public Ref {
public:
  static constexpr int kInvalidTag = -1;

  virtual Action *clone() const = 0;

  virtual void startWithTarget(Node *target);
  virtual void stop();
  virtual bool isDone() const { return true; }
  virtual void step(float dt) = 0;
  // Applies the state at fraction `t` of the action, 0 at the start, 1 at the end.
  virtual void update(float t) { (void)t; }

  Node *getTarget() const { return target_; }
  // The node the action was started on; kept after stop for actions that are
  // restarted by their containers.
  Node *getOriginalTarget() const { return originalTarget_; }

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

private:
  Node *target_ = nullptr;
  Node *originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
  float getDuration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }

private:
  float duration_ = 0;
};

// The base of every action that lasts: it counts the elapsed time and calls
// `update(t)` with t = elapsed / duration, clamped to 0..1, every frame; the last
// call is always update(1). Subclasses override `startWithTarget` (remember the
// start state, calling the base first), `update(t)` and, when they hold
// something, `stop()`.
class ActionInterval : public FiniteTimeAction {
public:
  void startWithTarget(Node *target) override;
  bool isDone() const override { return reachedEnd(); }
  void step(float dt) override;

  float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
  explicit ActionInterval(float duration) { setDuration(duration); }

private:
  // Frame times don't add up exactly (60 × 1/60 s falls short of 1 s in floats):
  // the sum is kept in double and the end allows a millionth of the duration, so
  // an action never lags a frame behind its length.
  bool reachedEnd() const { return elapsed_ >= getDuration() * (1 - 1e-6); }

  double elapsed_ = 0;
};

// An action that happens at once: update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
  void startWithTarget(Node *target) override;
  bool isDone() const override { return done_; }
  void step(float dt) override;

private:
  bool done_ = false;
};

} // namespace tv
