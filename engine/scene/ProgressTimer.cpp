/*
 * Draws the part of a sprite's picture that a percentage uncovers. draw asks getVisiblePolygon for
 * an outline in content space, built by the radial or the bar method, and hands it to the renderer
 * with the sprite's texture and rectangles. The content size is copied from the sprite at
 * construction, and the outlines are computed from the timer's own size.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/render/Renderer.h"

namespace tv {

namespace {

Vec2 clamp01(Vec2 v) {
  return {std::clamp(v.x, 0.f, 1.f), std::clamp(v.y, 0.f, 1.f)};
}

} // namespace

ProgressTimer *ProgressTimer::create(Sprite *sprite) {
  return sprite ? createAutoreleased<ProgressTimer>(sprite) : nullptr;
}

ProgressTimer::ProgressTimer(Sprite *sprite) : sprite_(sprite) {
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(sprite->getContentSize());
  // The qualified calls copy the sprite's values into the timer without the overrides writing them
  // back.
  Node::setColor(sprite->getColor());
  Node::setOpacity(sprite->getOpacity());
}

void ProgressTimer::setPercentage(float percentage) {
  percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
  midpoint_ = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
  barChangeRate_ = clamp01(rate);
}

void ProgressTimer::setColor(const Color3B &color) {
  Node::setColor(color);
  sprite_->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
  Node::setOpacity(opacity);
  sprite_->setOpacity(opacity);
}

std::vector<Vec2> ProgressTimer::getVisiblePolygon() const {
  if (percentage_ <= 0)
    return {};
  return type_ == Type::Radial ? radialPolygon() : barPolygon();
}

std::vector<Vec2> ProgressTimer::radialPolygon() const {
  Size size = getContentSize();
  Vec2 centre(midpoint_.x * size.width, midpoint_.y * size.height);
  Vec2 top(centre.x, size.height);
  // Angles run from twelve o'clock in the direction of growth; mirroring x turns
  // the anticlockwise case into the clockwise one.
  float side = reverse_ ? -1.f : 1.f;
  // atan2 gets x before y here, which measures from the upward axis instead of the x axis;
  // negative results are shifted into the range from 0 to 2π.
  auto angleOf = [&](Vec2 p) {
    float a = std::atan2(side * (p.x - centre.x), p.y - centre.y);
    return a < 0 ? a + 2 * std::numbers::pi_v<float> : a;
  };
  Vec2 corners[4] = {{size.width, size.height}, {size.width, 0}, {0, 0}, {0, size.height}};
  if (reverse_)
    std::reverse(std::begin(corners), std::end(corners));

  std::vector<Vec2> fan = {centre, top};
  if (percentage_ >= 100) {
    fan.insert(fan.end(), std::begin(corners), std::end(corners));
    fan.push_back(top);
    return fan;
  }
  // On a 100 × 100 size with a central midpoint, 25 % sweeps a quarter turn clockwise: the corner
  // (100, 100) lies inside it and the edge ends at (100, 50).
  float sweep = percentage_ / 100 * 2 * std::numbers::pi_v<float>;
  for (Vec2 corner : corners)
    if (angleOf(corner) < sweep)
      fan.push_back(corner);
  // Where the slice's edge leaves the rectangle.
  Vec2 direction(side * std::sin(sweep), std::cos(sweep));
  // Distance along the ray to the side it heads for; infinite when it runs parallel, so that the
  // other axis decides.
  auto reach = [](float from, float d, float limit) {
    if (d > 0)
      return (limit - from) / d;
    if (d < 0)
      return -from / d;
    return std::numeric_limits<float>::infinity();
  };
  float t = std::min(reach(centre.x, direction.x, size.width), reach(centre.y, direction.y, size.height));
  fan.push_back(centre + direction * t);
  return fan;
}

std::vector<Vec2> ProgressTimer::barPolygon() const {
  Size size = getContentSize();
  // With rate (1, 0), midpoint (0.5, 0.5), 25 % and a width of 200, the bar covers x from 75 to
  // 125 at full height.
  float fraction = percentage_ / 100;
  // Each axis covers 1 − rate × (1 − fraction) of the size, placed so that the midpoint stays put.
  Vec2 covered(1 - barChangeRate_.x * (1 - fraction), 1 - barChangeRate_.y * (1 - fraction));
  Vec2 low(midpoint_.x * (1 - covered.x), midpoint_.y * (1 - covered.y));
  Vec2 high = low + covered;
  float x0 = low.x * size.width, x1 = high.x * size.width;
  float y0 = low.y * size.height, y1 = high.y * size.height;
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

void ProgressTimer::draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
  std::vector<Vec2> shown = getVisiblePolygon();
  // The tint is taken from the timer, not from the sprite, which supplies the picture and the
  // flips.
  renderer.drawTexturedPolygon(sprite_->getTexture(), sprite_->getTextureRect(), sprite_->getQuadRect(),
                               shown.data(), shown.size(), nodeToWorld, Renderer::displayedColor(*this),
                               sprite_->isFlippedX(), sprite_->isFlippedY());
}

} // namespace tv
