#pragma once

// Easings: an action that runs an inner interval action on a reshaped time line.
// Each maps the fraction t (clamped to 0..1 on the way in) through the curve
// below; every curve is exactly 0 at t = 0 and 1 at t = 1, so eased actions
// start and end where the plain ones do. The curves are the usual power and
// Robert Penner curves:
//
//   EaseIn(r)              t^r
//   EaseOut(r)             t^(1/r)
//   EaseExponentialIn      0 at t = 0, else 2^(10(t−1))            (jumps by 2^−10 at the start)
//   EaseExponentialOut     1 at t = 1, else 1 − 2^(−10t)           (jumps by 2^−10 at the end)
//   EaseExponentialInOut   t < ½: ½·2^(10(2t−1)); else ½·(2 − 2^(−10(2t−1)))
//   EaseElasticIn(p)       with s = p/4 and u = t − 1: −2^(10u)·sin((u − s)·2π/p)
//   EaseElasticOut(p)      2^(−10t)·sin((t − s)·2π/p) + 1
//   EaseElasticInOut(p)    with u = 2t − 1: u < 0: −½·2^(10u)·sin((u − s)·2π/p);
//                          else ½·2^(−10u)·sin((u − s)·2π/p) + 1
//
// The elastic period p (default 0.3) is the length of one swing as a fraction
// of the action (the "rate" of an elastic easing): the smaller it is, the more
// swings. Elastic curves overshoot, so the inner action sees t outside 0..1 in
// between (a move swings past its end).

#include "engine/action/Action.h"
#include "engine/base/Ptr.h"

namespace tv {

class ActionEase : public ActionInterval {
public:
  void startWithTarget(Node *target) override;
  void update(float t) override;
  void stop() override;

  ActionInterval *getInnerAction() const { return inner_.get(); }
  // The curve: the inner action's fraction at the fraction t of this one.
  virtual float ease(float t) const = 0;

protected:
  explicit ActionEase(ActionInterval *inner);
  // A copy of the inner action for clones.
  ActionInterval *cloneInner() const;

private:
  Ptr<ActionInterval> inner_;
};

// Each create returns null without an inner action; a period of 0 or less means 0.3.

class EaseIn : public ActionEase {
public:
  static EaseIn *create(ActionInterval *inner, float rate = 2);
  EaseIn(ActionInterval *inner, float rate) : ActionEase(inner), rate_(rate) {}
  EaseIn *clone() const override { return create(cloneInner(), rate_); }
  float ease(float t) const override;

private:
  float rate_;
};

class EaseOut : public ActionEase {
public:
  static EaseOut *create(ActionInterval *inner, float rate = 2);
  EaseOut(ActionInterval *inner, float rate) : ActionEase(inner), rate_(rate) {}
  EaseOut *clone() const override { return create(cloneInner(), rate_); }
  float ease(float t) const override;

private:
  float rate_;
};

class EaseExponentialIn : public ActionEase {
public:
  static EaseExponentialIn *create(ActionInterval *inner);
  explicit EaseExponentialIn(ActionInterval *inner) : ActionEase(inner) {}
  EaseExponentialIn *clone() const override { return create(cloneInner()); }
  float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
public:
  static EaseExponentialOut *create(ActionInterval *inner);
  explicit EaseExponentialOut(ActionInterval *inner) : ActionEase(inner) {}
  EaseExponentialOut *clone() const override { return create(cloneInner()); }
  float ease(float t) const override;
};

class EaseExponentialInOut : public ActionEase {
public:
  static EaseExponentialInOut *create(ActionInterval *inner);
  explicit EaseExponentialInOut(ActionInterval *inner) : ActionEase(inner) {}
  EaseExponentialInOut *clone() const override { return create(cloneInner()); }
  float ease(float t) const override;
};

class EaseElasticIn : public ActionEase {
public:
  static EaseElasticIn *create(ActionInterval *inner, float period = 0.3f);
  EaseElasticIn(ActionInterval *inner, float period)
      : ActionEase(inner), period_(period > 0 ? period : 0.3f) {}
  EaseElasticIn *clone() const override { return create(cloneInner(), period_); }
  float ease(float t) const override;

private:
  float period_;
};

class EaseElasticOut : public ActionEase {
public:
  static EaseElasticOut *create(ActionInterval *inner, float period = 0.3f);
  EaseElasticOut(ActionInterval *inner, float period)
      : ActionEase(inner), period_(period > 0 ? period : 0.3f) {}
  EaseElasticOut *clone() const override { return create(cloneInner(), period_); }
  float ease(float t) const override;

private:
  float period_;
};

class EaseElasticInOut : public ActionEase {
public:
  static EaseElasticInOut *create(ActionInterval *inner, float period = 0.3f);
  EaseElasticInOut(ActionInterval *inner, float period)
      : ActionEase(inner), period_(period > 0 ? period : 0.3f) {}
  EaseElasticInOut *clone() const override { return create(cloneInner(), period_); }
  float ease(float t) const override;

private:
  float period_;
};

} // namespace tv
