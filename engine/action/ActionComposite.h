#pragma once

// Actions made of actions: one after another, side by side, repeated.
//
// They drive their parts through startWithTarget / update(t) / stop, from the
// time of the whole, so time left over by a part that ends inside a frame goes
// to the next part in the same frame, and instant parts run exactly once each,
// in order. A part that stops its container (say, a call that removes the target
// with cleanup) ends the container at once; nothing after it runs.

#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ptr.h"

namespace tv {

// Its parts one after another; it lasts the sum of their durations. Null parts
// are skipped (a create that failed).
class Sequence : public ActionInterval {
public:
  static Sequence *create(std::initializer_list<FiniteTimeAction *> actions);
  static Sequence *create(const std::vector<FiniteTimeAction *> &actions);
  explicit Sequence(const std::vector<FiniteTimeAction *> &actions);
  Sequence *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;
  void stop() override;

private:
  struct Part {
    Ptr<FiniteTimeAction> action;
    float from = 0, to = 0; // fractions of the whole sequence
  };
  std::vector<Part> parts_;
  std::size_t current_ = 0; // the part running, or the next to start
  bool running_ = false;    // parts_[current_] has been started and not stopped
};

// Its parts at the same time; it lasts as long as the longest, and the shorter
// ones finish (and stop) at their own end. Within a frame the parts run in list order.
class Spawn : public ActionInterval {
public:
  static Spawn *create(std::initializer_list<FiniteTimeAction *> actions);
  static Spawn *create(const std::vector<FiniteTimeAction *> &actions);
  explicit Spawn(const std::vector<FiniteTimeAction *> &actions);
  Spawn *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;
  void stop() override;

private:
  struct Part {
    Ptr<FiniteTimeAction> action;
    float share = 0; // its duration as a fraction of the whole spawn
    bool running = false;
  };
  std::vector<Part> parts_;
};

// Runs its action `times` times (none for 0 or less), restarting it each time,
// so a MoveBy repeated moves further on each pass.
class Repeat : public ActionInterval {
public:
  static Repeat *create(FiniteTimeAction *action, int times);
  Repeat(FiniteTimeAction *action, int times);
  Repeat *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;
  void stop() override;

private:
  Ptr<FiniteTimeAction> inner_;
  int times_;
  int done_ = 0; // passes completed
  bool running_ = false;
};

// Runs its action again and again until stopped; the time left over by a pass
// goes to the next one.
class RepeatForever : public Action {
public:
  static RepeatForever *create(ActionInterval *action);
  explicit RepeatForever(ActionInterval *action) : inner_(action) {}
  RepeatForever *clone() const override;
  void startWithTarget(Node *target) override;
  bool isDone() const override { return false; }
  void step(float dt) override;
  void stop() override;

private:
  Ptr<ActionInterval> inner_;
  bool running_ = false;
};

} // namespace tv
