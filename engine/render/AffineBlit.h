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

// Draws the part of `source` that a convex polygon shows, turned, scaled or
// mirrored, into `target` inside `clip`: a target pixel whose centre lies in
// the polygon takes the nearest texel, multiplied by `tint` (alpha is the
// opacity) and blended over what is there as SDL_BLENDMODE_BLEND does. Texels
// outside the bounds of the polygon's texel points are never read. False, with
// nothing drawn, when the texel points are not an affine image of the positions
// (the caller then draws the polygon another way); a polygon without area draws
// nothing and counts as drawn.
bool blitAffine(const ArgbPixels &source, const ArgbPixels &target, const BlitPoint *points,
                std::size_t count, const PixelBox &clip, Color4B tint);

} // namespace tv
