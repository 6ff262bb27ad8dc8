/*
 * Turns pictures, polygons and outlines into triangle fans in world space and passes them to the
 * back end's drawTriangles. Clip rectangles form a stack whose top goes to setClip, and shapes
 * under an empty clip are dropped before reaching the back end. The vertex and index buffers are
 * reused by the next shape, so a back end must copy what it keeps beyond the call.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/res/Texture2D.h"
#include "engine/scene/Node.h"

namespace tv {

namespace {

// Rectangles that do not meet give zero size, not a negative one: x spans 0..10 and 20..30 give x0
// = 20, x1 = 10 and width 0, which clippedAway() takes as nothing visible.
Rect intersection(const Rect &a, const Rect &b) {
  float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

} // namespace

void Renderer::drawTexturedQuad(Texture2D *texture, const Rect &source, const Rect &dest,
                                const AffineTransform &nodeToWorld, Color4B color, bool flipX, bool flipY) {
  // Corners run round the rectangle from its origin, so the fan splits it along one diagonal into
  // two triangles. SdlRenderer recognises a quad by these 4 vertices and 6 indices.
  Vec2 corners[4] = {
      dest.origin, {dest.maxX(), dest.minY()}, {dest.maxX(), dest.maxY()}, {dest.minX(), dest.maxY()}};
  drawTexturedPolygon(texture, source, dest, corners, 4, nodeToWorld, color, flipX, flipY);
}

void Renderer::drawTexturedPolygon(Texture2D *texture, const Rect &source, const Rect &dest,
                                   const Vec2 *points, std::size_t count, const AffineTransform &nodeToWorld,
                                   Color4B color, bool flipX, bool flipY) {
  // A zero-sized dest or picture would divide by zero below.
  if (!texture || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0 || dest.size.width == 0 ||
      dest.size.height == 0 || count < 3 || color.a == 0 || clippedAway())
    return;
  float texW = float(texture->pixelsWide()), texH = float(texture->pixelsHigh());
  scratch_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    Vec2 p = points[i];
    float u = (p.x - dest.minX()) / dest.size.width;
    float up = (p.y - dest.minY()) / dest.size.height;
    if (flipX)
      u = 1 - u;
    // Node space runs up, texture rows run down.
    float down = flipY ? up : 1 - up;
    // With dest x 10..30 and source x 100..140, a point at x = 15 has u = 0.25 and texel 110;
    // flipped, u = 0.75 and texel 130.
    Vec2 texel(source.minX() + u * source.size.width, source.minY() + down * source.size.height);
    scratch_.push_back({nodeToWorld.apply(p), {texel.x / texW, texel.y / texH}, color});
  }
  drawFan(texture, scratch_);
}

void Renderer::drawSolidPolygon(const Vec2 *points, std::size_t count, const AffineTransform &nodeToWorld,
                                Color4B color) {
  if (count < 3 || color.a == 0 || clippedAway())
    return;
  scratch_.clear();
  for (std::size_t i = 0; i < count; ++i)
    scratch_.push_back({nodeToWorld.apply(points[i]), {}, color});
  drawFan(nullptr, scratch_);
}

void Renderer::drawPolygonOutline(const Vec2 *points, std::size_t count, const AffineTransform &nodeToWorld,
                                  float width, Color4B color) {
  if (count < 2 || width <= 0)
    return;
  for (std::size_t i = 0; i < count; ++i) {
    // The modulo joins the last point back to the first, closing the outline.
    Vec2 a = points[i], b = points[(i + 1) % count];
    Vec2 along = b - a;
    float length = along.length();
    // A repeated point gives an edge without direction, and the normal would divide by zero.
    if (length == 0)
      continue;
    // Half the width long: an edge from (0,0) to (10,0) with width 4 gives (0,2), so the band
    // covers y -2..2.
    Vec2 normal = Vec2(-along.y, along.x) * (width / 2 / length);
    Vec2 band[4] = {a + normal, a - normal, b - normal, b + normal};
    drawSolidPolygon(band, 4, nodeToWorld, color);
    // Fills the notch between this edge's band and the next one's.
    Vec2 joint[8];
    for (int k = 0; k < 8; ++k) {
      float angle = float(k) * std::numbers::pi_v<float> / 4;
      joint[k] = b + Vec2(std::cos(angle), std::sin(angle)) * (width / 2);
    }
    drawSolidPolygon(joint, 8, nodeToWorld, color);
  }
}

void Renderer::drawFan(Texture2D *texture, const std::vector<Vertex> &vertices) {
  indices_.clear();
  // Four vertices give triangles 0,1,2 and 0,2,3. Sharing vertex 0 fills the shape correctly
  // because it is convex.
  for (int i = 1; i + 1 < int(vertices.size()); ++i)
    indices_.insert(indices_.end(), {0, i, i + 1});
  drawTriangles(texture, vertices.data(), vertices.size(), indices_.data(), indices_.size());
}

void Renderer::pushClipRect(const Rect &worldRect) {
  // Each entry is already cut by those below it, so the top alone is the whole clip and a pop
  // restores the previous one.
  clips_.push_back(clips_.empty() ? worldRect : intersection(clips_.back(), worldRect));
  setClip(&clips_.back());
}

void Renderer::popClipRect() {
  if (clips_.empty())
    return;
  clips_.pop_back();
  setClip(clips_.empty() ? nullptr : &clips_.back());
}

namespace {

// Walks a frame as a renderer would, only noting the pictures it shows.
class PictureGatherer final : public Renderer {
public:
  // In draw order, with a texture repeated for each time it is drawn.
  std::vector<Texture2D *> pictures;

private:
  void drawTriangles(Texture2D *texture, const Vertex *, std::size_t, const int *, std::size_t) override {
    if (texture)
      pictures.push_back(texture);
  }
  void setClip(const Rect *) override {}
};

} // namespace

void Renderer::drawScene(Node &root) {
  // A frame that may show pictures loaded since the last one decodes them together first
  // (a new screen's dozens of pictures), rather than one by one as each is drawn.
  if (Texture2D::filesLoaded() != filesSeen_) {
    // Noted before the walk, so files loaded during it trigger another gathering next frame.
    filesSeen_ = Texture2D::filesLoaded();
    PictureGatherer gatherer;
    root.visit(gatherer, AffineTransform());
    Texture2D::decodeTogether(gatherer.pictures);
  }
  root.visit(*this, AffineTransform());
}

Color4B Renderer::displayedColor(const Node &node) {
  const Color3B &c = node.getDisplayedColor();
  return {c.r, c.g, c.b, node.getDisplayedOpacity()};
}

} // namespace tv
