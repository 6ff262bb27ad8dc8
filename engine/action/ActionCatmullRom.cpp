/*
 * Places the target on a spline each frame by evaluating the path and adding an origin, which
 * stays zero for absolute points and is taken from the target for relative ones.
 */
#include "engine/action/ActionCatmullRom.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace tv {

CatmullRomTo *CatmullRomTo::create(float duration, std::vector<Vec2> points) {
  return points.empty() ? nullptr : createAutoreleased<CatmullRomTo>(duration, std::move(points));
}

CatmullRomTo *CatmullRomTo::clone() const {
  return create(getDuration(), points_);
}

Vec2 CatmullRomTo::pointAt(float t) const {
  int last = static_cast<int>(points_.size()) - 1;
  if (last == 0)
    return points_[0];
  float f = t * last;
  // The clamp keeps t = 1 in the last segment: with four points f = 3, i becomes 2 and u = 1,
  // which yields the final point without reading past the list.
  int i = std::clamp(static_cast<int>(std::floor(f)), 0, last - 1);
  float u = f - i, u2 = u * u, u3 = u2 * u;
  const Vec2 &p0 = points_[std::max(i - 1, 0)], &p1 = points_[i], &p2 = points_[i + 1];
  const Vec2 &p3 = points_[std::min(i + 2, last)];
  // The Catmull-Rom basis; at u = 1 it is exactly (0, 0, 1, 0).
  float b0 = 0.5f * (-u3 + 2 * u2 - u);
  float b1 = 1.5f * u3 - 2.5f * u2 + 1;
  float b2 = -1.5f * u3 + 2 * u2 + 0.5f * u;
  float b3 = 0.5f * (u3 - u2);
  return p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
}

void CatmullRomTo::update(float t) {
  getTarget()->setPosition(origin_ + pointAt(t));
}

CatmullRomBy *CatmullRomBy::create(float duration, std::vector<Vec2> offsets) {
  return offsets.empty() ? nullptr : createAutoreleased<CatmullRomBy>(duration, std::move(offsets));
}

CatmullRomBy *CatmullRomBy::clone() const {
  return create(getDuration(), points_);
}

void CatmullRomBy::startWithTarget(Node *target) {
  CatmullRomTo::startWithTarget(target);
  // Read at each start, so a repeated run continues from wherever the target is by then.
  origin_ = target->getPosition();
}

} // namespace tv
