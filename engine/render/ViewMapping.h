#pragma once

#include "engine/base/Geometry.h"

namespace tv {

// How design space lands on the output: the design area's rectangle in output
// pixels (origin bottom left, as Director::getViewport gives it), pixels per
// design unit, and the output's height for turning y down.
struct ViewMapping {
  Rect viewport{0, 0, 1024, 615};
  float scale = 1;
  float outputHeight = 615;

  // The director's policy over its frame size; the output is the frame.
  static ViewMapping fromDirector();
  // A world point to output pixels (origin top left, y down).
  Vec2 toPixel(Vec2 world) const {
    return {viewport.minX() + world.x * scale, outputHeight - (viewport.minY() + world.y * scale)};
  }
};

} // namespace tv
