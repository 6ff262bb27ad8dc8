#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"

namespace tv {

// 32-bit pixels as SDL's ARGB8888 has them: one native word 0xAARRGGBB a pixel,
// rows `pitch` bytes apart.
struct ArgbPixels {
  void *pixels;
  int width, height;
  int pitch;
};

// A corner of the polygon: where it lands in the target (pixels, y down) and
// which point of the source it shows there (texels, from the top-left corner).
struct BlitPoint {
  Vec2 position;
  Vec2 texel;
};

// The pixels that may change: [x0, x1) × [y0, y1).
struct PixelBox {
  int x0, y0, x1, y1;
};

// The part of `source` that a convex polygon shows, turned, scaled or mirrored: a target
// pixel whose centre lies in the polygon takes the nearest texel, multiplied by `tint` (alpha
// is the opacity) and blended over what is there as SDL_BLENDMODE_BLEND does. Texels outside
// the bounds of the polygon's texel points are never read. Worked out once, then drawn clip
// by clip: each pixel comes out the same whichever clips it is drawn in.
class AffineBlit {
public:
  // False when the texel points are not an affine image of the positions (the caller then
  // draws the polygon another way). `source` and `points` must outlive the drawing.
  bool map(const ArgbPixels &source, const BlitPoint *points, std::size_t count, Color4B tint);
  // The polygon's pixels inside `clip`; a polygon without area draws nothing.
  void draw(const ArgbPixels &target, const PixelBox &clip) const;

  // What the tint changes: nothing, the opacity only, or the colour too.
  enum class Tint { None, Opacity, Colour };

private:
  // Texel coordinates as a function of target pixel coordinates.
  struct Mapping {
    double u, v; // at the target's origin
    double dudx, dvdx, dudy, dvdy;
  };
  ArgbPixels source_{};
  const BlitPoint *points_ = nullptr;
  std::size_t count_ = 0; // 0 when there is nothing to draw
  Mapping m_{};
  int u0_ = 0, u1_ = 0, v0_ = 0, v1_ = 0; // the polygon's texel bounds, inclusive
  int64_t du_ = 0, dv_ = 0;               // a pixel's step in 16.16 texels
  double minY_ = 0, maxY_ = 0;
  Tint kind_ = Tint::None;
  Color4B tint_{};
};

} // namespace tv
