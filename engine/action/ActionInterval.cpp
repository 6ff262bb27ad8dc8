/*
 * Animates a node's position, scale, rotation, opacity and colour over time. Starting an action
 * records the node's current state, and each update computes a new value from that record and the
 * fraction t. The actions therefore need startWithTarget() before update(), and a restart
 * continues from where the node is then. Clones are built from the creation parameters, without
 * the recorded start.
 */
#include "engine/action/ActionInterval.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tv {

namespace {

// std::lerp is exact at both ends, so the last frame lands on the end value.
float mix(float a, float b, float t) {
  return std::lerp(a, b, t);
}

// Eased fractions may leave 0..1; a byte channel stays in range.
uint8_t mixByte(uint8_t a, uint8_t b, float t) {
  // Rounding and clamping are done in long, before the narrowing. Going from 0 to 255 at t = 1.2
  // gives 306, which is held at 255; cast directly it would wrap to 50.
  return static_cast<uint8_t>(std::clamp(std::lround(mix(a, b, t)), 0L, 255L));
}

} // namespace

DelayTime *DelayTime::create(float duration) {
  return createAutoreleased<DelayTime>(duration);
}
DelayTime *DelayTime::clone() const {
  return create(getDuration());
}

MoveBy *MoveBy::create(float duration, Vec2 delta) {
  return createAutoreleased<MoveBy>(duration, delta);
}
MoveBy *MoveBy::clone() const {
  return create(getDuration(), delta_);
}

void MoveBy::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  // Both are set to the same point so that the first update sees no outside shift.
  start_ = previous_ = target->getPosition();
}

// Say the node starts at x = 0 with a delta of 100. At t = 0.5 it is put at 50; if other code then
// moves it to 60, the next update at t = 0.6 shifts the start to 10 and puts it at 70.
void MoveBy::update(float t) {
  // Whatever moved the node since the last frame shifts the path with it.
  start_ += getTarget()->getPosition() - previous_;
  previous_ = start_ + delta_ * t;
  getTarget()->setPosition(previous_);
}

MoveTo *MoveTo::create(float duration, Vec2 position) {
  return createAutoreleased<MoveTo>(duration, position);
}
MoveTo *MoveTo::clone() const {
  return create(getDuration(), end_);
}

void MoveTo::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

// The path is fixed between the recorded start and the end, so each update overwrites moves made
// by others.
void MoveTo::update(float t) {
  getTarget()->setPosition(mix(start_.x, end_.x, t), mix(start_.y, end_.y, t));
}

ScaleTo *ScaleTo::create(float duration, float scaleX, float scaleY) {
  return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}
ScaleTo *ScaleTo::clone() const {
  return create(getDuration(), endX_, endY_);
}

void ScaleTo::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  getTarget()->setScale(mix(startX_, endX_, t), mix(startY_, endY_, t));
}

ScaleBy *ScaleBy::create(float duration, float factorX, float factorY) {
  return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}
ScaleBy *ScaleBy::clone() const {
  // The factors are passed, not endX_ and endY_, which hold absolute scales once the action has
  // started.
  return create(getDuration(), factorX_, factorY_);
}

// The end scale depends on the scale at the start, so it is computed here and ScaleTo's update()
// does the rest. From scale 2 with factor 1.5 it ends at 3, and a second pass in a Repeat goes on
// to 4.5. The base call must come first because it reads the start scale.
void ScaleBy::startWithTarget(Node *target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

RotateTo *RotateTo::create(float duration, float degrees) {
  return createAutoreleased<RotateTo>(duration, degrees);
}
RotateTo *RotateTo::clone() const {
  return create(getDuration(), end_);
}

void RotateTo::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateTo::update(float t) {
  getTarget()->setRotation(mix(start_, end_, t));
}

RotateBy *RotateBy::create(float duration, float degrees) {
  return createAutoreleased<RotateBy>(duration, degrees);
}
RotateBy *RotateBy::clone() const {
  return create(getDuration(), delta_);
}

void RotateBy::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

// Unlike MoveBy, this computes from the recorded start alone, so rotation set by other code during
// the run is overwritten.
void RotateBy::update(float t) {
  getTarget()->setRotation(start_ + delta_ * t);
}

FadeTo *FadeTo::create(float duration, uint8_t opacity) {
  return createAutoreleased<FadeTo>(duration, opacity);
}
FadeTo *FadeTo::clone() const {
  return create(getDuration(), end_);
}

void FadeTo::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  getTarget()->setOpacity(mixByte(start_, end_, t));
}

FadeIn *FadeIn::create(float duration) {
  return createAutoreleased<FadeIn>(duration);
}
// The duration is enough, since the constructor fixes the end opacity.
FadeIn *FadeIn::clone() const {
  return create(getDuration());
}

FadeOut *FadeOut::create(float duration) {
  return createAutoreleased<FadeOut>(duration);
}
FadeOut *FadeOut::clone() const {
  return create(getDuration());
}

TintTo *TintTo::create(float duration, Color3B color) {
  return createAutoreleased<TintTo>(duration, color);
}
TintTo *TintTo::clone() const {
  return create(getDuration(), end_);
}

void TintTo::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

// Each channel is mixed and rounded by itself, and overshooting fractions are held within the byte
// range.
void TintTo::update(float t) {
  getTarget()->setColor(
      {mixByte(start_.r, end_.r, t), mixByte(start_.g, end_.g, t), mixByte(start_.b, end_.b, t)});
}

} // namespace tv
