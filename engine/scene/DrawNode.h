#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Node.h"

namespace tv {

// Flat shapes in node space, kept as a list for the renderer and for stencils.
class DrawNode : public Node {
public:
  struct Polygon {
    std::vector<Vec2> points;
    Color4F fill;
    float borderWidth = 0;
    Color4F border;
  };

  static DrawNode *create();

  // A filled polygon with a border of `borderWidth` (0 for none). Fewer than three
  // points draw nothing.
  void drawPolygon(const Vec2 *points, std::size_t count, const Color4F &fill, float borderWidth,
                   const Color4F &border);
  // The rectangle between two opposite corners, filled, without border.
  void drawSolidRect(Vec2 origin, Vec2 destination, const Color4F &color);
  void clear() { polygons_.clear(); }

  const std::vector<Polygon> &getPolygons() const { return polygons_; }
  // The smallest rectangle holding every point drawn (borders not counted), in
  // node space; Rect() when nothing is drawn.
  Rect getShapeBounds() const;

  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;

private:
  std::vector<Polygon> polygons_;
};

} // namespace tv
