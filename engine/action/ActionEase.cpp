/*
 * Bends the time line of an inner interval action: the wrapper lasts as long as the inner action,
 * and each update passes t through the subclass's ease() before handing it on. Start and stop are
 * forwarded too, so the inner action runs on the same target for the same span. The curves depend
 * only on t and a fixed rate or period, so they hold no progress.
 */
#include "engine/action/ActionEase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The null check comes before construction because the ActionEase constructor reads the inner
// action's duration.
template <class T, class... Args> T *createEase(ActionInterval *inner, Args... args) {
  return inner ? createAutoreleased<T>(inner, args...) : nullptr;
}

} // namespace

ActionEase::ActionEase(ActionInterval *inner) : ActionInterval(inner->getDuration()), inner_(inner) {}

ActionInterval *ActionEase::cloneInner() const {
  return static_cast<ActionInterval *>(inner_->clone());
}

void ActionEase::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
  // Only the input is clamped; the result is passed on as it is, so elastic curves can overshoot.
  inner_->update(ease(std::clamp(t, 0.f, 1.f)));
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

EaseIn *EaseIn::create(ActionInterval *inner, float rate) {
  return createEase<EaseIn>(inner, rate);
}
// A rate above 1 starts slowly: with rate 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const {
  return std::pow(t, rate_);
}

EaseOut *EaseOut::create(ActionInterval *inner, float rate) {
  return createEase<EaseOut>(inner, rate);
}
// The inverse power starts fast: with rate 2, t = 0.5 gives about 0.71.
float EaseOut::ease(float t) const {
  return std::pow(t, 1 / rate_);
}

EaseExponentialIn *EaseExponentialIn::create(ActionInterval *inner) {
  return createEase<EaseExponentialIn>(inner);
}
float EaseExponentialIn::ease(float t) const {
  return t == 0 ? 0 : std::exp2(10 * (t - 1));
}

EaseExponentialOut *EaseExponentialOut::create(ActionInterval *inner) {
  return createEase<EaseExponentialOut>(inner);
}
float EaseExponentialOut::ease(float t) const {
  return t == 1 ? 1 : 1 - std::exp2(-10 * t);
}

EaseExponentialInOut *EaseExponentialInOut::create(ActionInterval *inner) {
  return createEase<EaseExponentialInOut>(inner);
}

float EaseExponentialInOut::ease(float t) const {
  if (t == 0 || t == 1)
    return t;
  // u runs from -1 to 1, and both halves give 0.5 at u = 0, so the curve joins without a jump in
  // the middle.
  float u = 2 * t - 1;
  return u < 0 ? 0.5f * std::exp2(10 * u) : 0.5f * (2 - std::exp2(-10 * u));
}

EaseElasticIn *EaseElasticIn::create(ActionInterval *inner, float period) {
  return createEase<EaseElasticIn>(inner, period);
}

float EaseElasticIn::ease(float t) const {
  if (t == 0 || t == 1)
    return t;
  float u = t - 1;
  // The shift by a quarter period puts the sine at -1 when u = 0, so the curve approaches 1 as t
  // nears 1.
  return -std::exp2(10 * u) * std::sin((u - period_ / 4) * kTwoPi / period_);
}

EaseElasticOut *EaseElasticOut::create(ActionInterval *inner, float period) {
  return createEase<EaseElasticOut>(inner, period);
}

float EaseElasticOut::ease(float t) const {
  if (t == 0 || t == 1)
    return t;
  // The sine is -1 at t = 0, which cancels the added 1. At t = 1 a small swing of up to 2^-10
  // could remain, hence the exact return above.
  return std::exp2(-10 * t) * std::sin((t - period_ / 4) * kTwoPi / period_) + 1;
}

EaseElasticInOut *EaseElasticInOut::create(ActionInterval *inner, float period) {
  return createEase<EaseElasticInOut>(inner, period);
}

float EaseElasticInOut::ease(float t) const {
  if (t == 0 || t == 1)
    return t;
  float u = 2 * t - 1;
  float swing = std::sin((u - period_ / 4) * kTwoPi / period_);
  // At u = 0 the swing is -1, and both branches give 0.5.
  return u < 0 ? -0.5f * std::exp2(10 * u) * swing : 0.5f * std::exp2(-10 * u) * swing + 1;
}

} // namespace tv
