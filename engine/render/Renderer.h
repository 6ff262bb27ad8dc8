#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace tv {

class Node;
class Texture2D;

// What nodes call to draw themselves. Shapes are given in node space with the
// node's `nodeToWorld` transform; world space is the design space of the running
// scene (origin bottom left, y up). Texture rectangles are in texture pixels with
// the origin at the picture's top-left corner. Colours multiply the picture; their
// alpha is the opacity. A back end only turns triangles and clip rectangles into pixels.
class Renderer {
public:
  virtual ~Renderer() = default;

  // The `source` rectangle of `texture` stretched onto `dest`; a flip mirrors the
  // picture inside `dest`.
  void drawTexturedQuad(Texture2D *texture, const Rect &source, const Rect &dest,
                        const AffineTransform &nodeToWorld, Color4B color, bool flipX = false,
                        bool flipY = false);
  // Part of that same quad: a convex polygon in node space, each point showing the
  // picture that the quad would show there.
  void drawTexturedPolygon(Texture2D *texture, const Rect &source, const Rect &dest, const Vec2 *points,
                           std::size_t count, const AffineTransform &nodeToWorld, Color4B color,
                           bool flipX = false, bool flipY = false);
  // A convex polygon in one colour; fewer than three points draw nothing.
  void drawSolidPolygon(const Vec2 *points, std::size_t count, const AffineTransform &nodeToWorld,
                        Color4B color);
  // The outline of a closed polygon, `width` units wide and centred on its edges.
  void drawPolygonOutline(const Vec2 *points, std::size_t count, const AffineTransform &nodeToWorld,
                          float width, Color4B color);

  // Until the matching pop, only the part of `worldRect` inside the current clip shows.
  void pushClipRect(const Rect &worldRect);
  void popClipRect();

  // Walks `root` with the identity as its parent's transform.
  void drawScene(Node &root);

  // The node's displayed colour with its displayed opacity as alpha.
  static Color4B displayedColor(const Node &node);

protected:
  struct Vertex {
    Vec2 world;
    Vec2 uv; // 0..1 across the texture, origin top left
    Color4B color;
  };
  // Each triple of `indices` is a triangle; `texture` is null for plain colour.
  virtual void drawTriangles(Texture2D *texture, const Vertex *vertices, std::size_t vertexCount,
                             const int *indices, std::size_t indexCount) = 0;
  // The clip in world space, or none.
  virtual void setClip(const Rect *worldRect) = 0;

private:
  void drawFan(Texture2D *texture, const std::vector<Vertex> &vertices);
  bool clippedAway() const {
    return !clips_.empty() && (clips_.back().size.width <= 0 || clips_.back().size.height <= 0);
  }

  std::vector<Rect> clips_;
  uint64_t filesSeen_ = 0;
  std::vector<Vertex> scratch_;
  std::vector<int> indices_;
};

} // namespace tv
