#pragma once

// The actions that last: delays, moves, scales, turns, fades and tints.
//
// A game action of its own derives from ActionInterval. The base counts the
// time; the subclass overrides up to three hooks:
//   - startWithTarget(target): call the base first, then remember what the
//     action starts from (a restart, e.g. inside a Repeat, calls it again);
//   - update(t): put the target into its state at fraction t, 0 at the start
//     and exactly 1 on the last frame (eased actions may see t outside 0..1);
//   - stop(): undo or finish what the action holds, then call the base. It is
//     called exactly once per start, also when a hook removes the target with
//     cleanup (which stops every action of the target).
// It is run with `node->runAction(...)`, alone or inside a Sequence, Spawn,
// Repeat or easing; those call the same three hooks.
//
//   class Wobble : public tv::ActionInterval {
//   public:
//     static Wobble *create(float duration, float degrees) {
//       return tv::createAutoreleased<Wobble>(duration, degrees);
//     }
//     Wobble(float duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}
//     Wobble *clone() const override { return create(getDuration(), degrees_); }
//     void startWithTarget(tv::Node *target) override {
//       ActionInterval::startWithTarget(target);
//       start_ = target->getRotation();
//     }
//     void update(float t) override {
//       getTarget()->setRotation(start_ + degrees_ * std::sin(t * 6.2832f));
//     }
//     void stop() override {
//       getTarget()->setRotation(start_);
//       ActionInterval::stop();
//     }
//   private:
//     float degrees_, start_ = 0;
//   };
//
// All actions here start from the target's state at the moment they start, and
// their last frame sets the end value exactly.

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace tv {

// Waits; useful in sequences.
class DelayTime : public ActionInterval {
public:
  static DelayTime *create(float duration);
  explicit DelayTime(float duration) : ActionInterval(duration) {}
  DelayTime *clone() const override;
};

// Moves by an offset. Relative moves add up: two MoveBy (or a MoveBy and any
// code that shifts the node) running at once combine their offsets.
class MoveBy : public ActionInterval {
public:
  static MoveBy *create(float duration, Vec2 delta);
  MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
  MoveBy *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;

private:
  Vec2 delta_;
  Vec2 start_, previous_;
};

// Moves to a point, arriving there exactly whatever else moved the node meanwhile.
class MoveTo : public ActionInterval {
public:
  static MoveTo *create(float duration, Vec2 position);
  MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
  MoveTo *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;

private:
  Vec2 end_;
  Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
  static ScaleTo *create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo *create(float duration, float scaleX, float scaleY);
  ScaleTo(float duration, float scaleX, float scaleY)
      : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}
  ScaleTo *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;

protected:
  float endX_, endY_;
  float startX_ = 1, startY_ = 1;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ScaleTo {
public:
  static ScaleBy *create(float duration, float factor) { return create(duration, factor, factor); }
  static ScaleBy *create(float duration, float factorX, float factorY);
  ScaleBy(float duration, float factorX, float factorY)
      : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}
  ScaleBy *clone() const override;
  void startWithTarget(Node *target) override;

private:
  float factorX_, factorY_;
};

// Turns from the current angle straight to the given one, without wrapping
// around (from 350 to 10 degrees it turns back 340 degrees), and ends on it.
class RotateTo : public ActionInterval {
public:
  static RotateTo *create(float duration, float degrees);
  RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
  RotateTo *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;

private:
  float end_;
  float start_ = 0;
};

// Turns by an angle in degrees, clockwise for positive angles.
class RotateBy : public ActionInterval {
public:
  static RotateBy *create(float duration, float degrees);
  RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
  RotateBy *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;

private:
  float delta_;
  float start_ = 0;
};

// Fades from the current opacity to the given one (rounded, kept in 0..255).
class FadeTo : public ActionInterval {
public:
  static FadeTo *create(float duration, uint8_t opacity);
  FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
  FadeTo *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;

private:
  uint8_t end_;
  uint8_t start_ = 255;
};

// FadeTo 255 and FadeTo 0, from whatever opacity the target has.
class FadeIn : public FadeTo {
public:
  static FadeIn *create(float duration);
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
  FadeIn *clone() const override;
};

class FadeOut : public FadeTo {
public:
  static FadeOut *create(float duration);
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
  FadeOut *clone() const override;
};

// Changes the colour channel by channel to the given one.
class TintTo : public ActionInterval {
public:
  static TintTo *create(float duration, Color3B color);
  static TintTo *create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, {r, g, b});
  }
  TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}
  TintTo *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;

private:
  Color3B end_;
  Color3B start_;
};

} // namespace tv
