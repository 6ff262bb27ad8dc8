#pragma once

// Moves along a smooth path through control points (a Catmull-Rom spline).
//
// Each of the n − 1 segments between neighbouring points takes an equal share
// of the time; at fraction t the segment is i = ⌊t·(n − 1)⌋ and the local
// fraction u = t·(n − 1) − i. The segment from P[i] to P[i+1] is shaped by
// P[i−1] and P[i+2]; the first and last points stand in for the missing ones at
// the ends. The tangent at P[i] is ½·(P[i+1] − P[i−1]) (tension ½, the classic
// Catmull-Rom), so the path passes through every point and ends exactly on the last.

#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

namespace tv {

// Through absolute points. Create returns null for an empty list.
class CatmullRomTo : public ActionInterval {
public:
  static CatmullRomTo *create(float duration, std::vector<Vec2> points);
  CatmullRomTo(float duration, std::vector<Vec2> points)
      : ActionInterval(duration), points_(std::move(points)) {}
  CatmullRomTo *clone() const override;
  void update(float t) override;

  // The point of the path at fraction t, before adding the origin.
  Vec2 pointAt(float t) const;

protected:
  std::vector<Vec2> points_;
  Vec2 origin_; // added to every point
};

// Through points given as offsets from where the target is when it starts (the
// first offset is usually (0, 0)).
class CatmullRomBy : public CatmullRomTo {
public:
  static CatmullRomBy *create(float duration, std::vector<Vec2> offsets);
  CatmullRomBy(float duration, std::vector<Vec2> offsets) : CatmullRomTo(duration, std::move(offsets)) {}
  CatmullRomBy *clone() const override;
  void startWithTarget(Node *target) override;
};

} // namespace tv
