/*
 * Stores polygons in node space and replays them to the renderer at each draw, fill first and then
 * border. Colours are stored untinted and combined with the node's displayed colour only while
 * drawing, so a fade needs no change to the list.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace tv {

DrawNode *DrawNode::create() {
  return createAutoreleased<DrawNode>();
}

void DrawNode::drawPolygon(const Vec2 *points, std::size_t count, const Color4F &fill, float borderWidth,
                           const Color4F &border) {
  if (!points || count < 3)
    return;
  // The points are copied, so the caller's array need not outlive the call. A negative border
  // width becomes 0, which draw() takes as no border.
  polygons_.push_back({std::vector<Vec2>(points, points + count), fill, std::max(borderWidth, 0.f), border});
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, const Color4F &color) {
  Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  drawPolygon(corners, 4, color, 0, color);
}

Rect DrawNode::getShapeBounds() const {
  if (polygons_.empty())
    return {};
  // drawPolygon stores no polygon with fewer than three points, so front() exists. Points (0, 0),
  // (4, 1) and (2, 5) give a 4 x 5 rectangle at (0, 0).
  Vec2 low = polygons_.front().points.front(), high = low;
  for (const Polygon &polygon : polygons_)
    for (Vec2 p : polygon.points) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
  return {low, Size(high.x - low.x, high.y - low.y)};
}

namespace {

// A shape's colour under the node's displayed colour and opacity.
Color4B tinted(const Color4F &color, Color4B tint) {
  auto channel = [](float value, uint8_t by) {
    // Clamping keeps the product within a byte: 0.5 under a tint of 200 gives 100, and 1.7 counts
    // as 1.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.f, 1.f) * by));
  };
  return {channel(color.r, tint.r), channel(color.g, tint.g), channel(color.b, tint.b),
          channel(color.a, tint.a)};
}

} // namespace

void DrawNode::draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
  Color4B tint = Renderer::displayedColor(*this);
  for (const Polygon &polygon : polygons_) {
    renderer.drawSolidPolygon(polygon.points.data(), polygon.points.size(), nodeToWorld,
                              tinted(polygon.fill, tint));
    if (polygon.borderWidth > 0)
      renderer.drawPolygonOutline(polygon.points.data(), polygon.points.size(), nodeToWorld,
                                  polygon.borderWidth, tinted(polygon.border, tint));
  }
}

} // namespace tv
