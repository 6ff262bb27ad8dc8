#pragma once

#include <vector>

#include "engine/base/Ptr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace tv {

// Shows part of a sprite's picture: a pie slice (radial) or a growing rectangle
// (bar). The sprite is held, not a child; its own position is ignored and the
// timer takes its content size. Colour and opacity set on the timer pass to the sprite.
class ProgressTimer : public Node {
public:
  enum class Type { Radial, Bar };

  // Null without a sprite. Starts radial, at 0 %, with the midpoint in the centre
  // and the bar growing on both axes.
  static ProgressTimer *create(Sprite *sprite);
  explicit ProgressTimer(Sprite *sprite);

  Sprite *getSprite() const { return sprite_.get(); }

  void setType(Type type) { type_ = type; }
  Type getType() const { return type_; }
  // Clamped to 0..100.
  void setPercentage(float percentage);
  float getPercentage() const { return percentage_; }
  // Radial: the slice grows clockwise from twelve o'clock, or anticlockwise when reversed.
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }
  // A fraction of the content size: the radial centre, or where the bar grows from.
  void setMidpoint(Vec2 midpoint);
  Vec2 getMidpoint() const { return midpoint_; }
  // Bar: how much each axis follows the percentage (0 keeps it full, 1 grows it from 0).
  void setBarChangeRate(Vec2 rate);
  Vec2 getBarChangeRate() const { return barChangeRate_; }

  // The part shown, in content space, for the renderer to fill with the matching
  // part of the sprite's picture; empty when nothing shows. Radial: a fan whose
  // first point is the centre, then the boundary from twelve o'clock round to the
  // slice's edge. Bar: the four corners of the rectangle, anticlockwise from its bottom left.
  std::vector<Vec2> getVisiblePolygon() const;

  void setColor(const Color3B &color) override;
  void setOpacity(uint8_t opacity) override;

  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;

private:
  std::vector<Vec2> radialPolygon() const;
  std::vector<Vec2> barPolygon() const;

  Ptr<Sprite> sprite_;
  Type type_ = Type::Radial;
  float percentage_ = 0;
  bool reverse_ = false;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1, 1};
};

} // namespace tv
