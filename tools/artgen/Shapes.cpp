// Signed-distance shapes for Canvas::fill, and their scaling and turning.
#include "tools/artgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace artgen {

namespace {

// std::hypot guards against overflow we never meet, at many times the cost.
float length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// Projects the point onto the line through a and b, then clamps t to 0..1 so a point beyond an end
// is measured to that end. A zero-length segment uses t = 0, which gives the distance to a. With a
// (0,0), b (10,0) and the point (13,4), t falls from 1.3 to 1 and the result is 5.
float segmentDistance(float px, float py, Pt a, Pt b) {
  float vx = b.x - a.x, vy = b.y - a.y, wx = px - a.x, wy = py - a.y;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
  float dx = wx - vx * t, dy = wy - vy * t;
  return length(dx, dy);
}

float hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps, so negative cell coordinates are well defined and the same inputs
  // give the same value on every run.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}

} // namespace

Sdf circle(float cx, float cy, float r) {
  return [=](float x, float y) { return length(x - cx, y - cy) - r; };
}

Sdf ellipse(float cx, float cy, float rx, float ry) {
  // Scaled circle distance; exact enough for anti-aliasing when the axes are close.
  return [=](float x, float y) {
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = std::sqrt(nx * nx + ny * ny);
    // At the centre the division below would be 0/0, so the depth to the nearer edge is returned
    // directly.
    if (k == 0)
      return -std::min(rx, ry);
    float gx = nx / rx, gy = ny / ry;
    // Divides by the gradient to turn the scaled distance into pixels. With rx 20, ry 10 and a
    // point 30 to the right of the centre, k is 1.5, gx is 0.075 and the result is 10.
    return (k - 1) * k / std::sqrt(gx * gx + gy * gy);
  };
}

Sdf roundBox(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The radius is taken off the half-sizes here and off the distance at the end, which rounds the
  // corners without growing the box. It should be at most half the shorter side, so that hx and hy
  // stay non-negative.
  float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](float x, float y) {
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Sdf polygon(std::vector<Pt> points) {
  // Copies of the returned function share this one vector instead of each copying the points.
  auto pts = std::make_shared<std::vector<Pt>>(std::move(points));
  return [pts](float x, float y) {
    const std::vector<Pt> &p = *pts;
    float best = 1e9f;
    bool inside = false;
    // j starts at the last point, so the outline closes itself. An empty list skips the loop and
    // counts as far outside everywhere.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      best = std::min(best, segmentDistance(x, y, p[j], p[i]));
      // Even-odd rule: each edge crossed to the right of the point flips inside. Comparing both
      // ends with the same strict test counts a shared vertex once and passes over horizontal
      // edges, so the division is never by zero.
      if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
        inside = !inside;
    }
    return inside ? -best : best;
  };
}

Sdf polyline(std::vector<Pt> points, float width) {
  auto pts = std::make_shared<std::vector<Pt>>(std::move(points));
  return [pts, width](float x, float y) {
    const std::vector<Pt> &p = *pts;
    float best = 1e9f;
    for (size_t i = 1; i < p.size(); ++i)
      best = std::min(best, segmentDistance(x, y, p[i - 1], p[i]));
    // A single point has no segment, so it becomes a dot of diameter `width`.
    if (p.size() == 1)
      best = length(x - p[0].x, y - p[0].y);
    return best - width / 2;
  };
}

Sdf segment(Pt a, Pt b, float width) {
  return polyline({a, b}, width);
}

std::vector<Pt> regular(float cx, float cy, float r, int sides, float rotationDeg) {
  std::vector<Pt> p;
  for (int i = 0; i < sides; ++i) {
    // The -90 puts the first corner straight above the centre, and since y points down, growing
    // angles run clockwise.
    float t = (rotationDeg - 90) * kPi / 180 + 2 * kPi * float(i) / float(sides);
    p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return p;
}

std::vector<Pt> starPoints(float cx, float cy, float outer, float inner, int tips, float rotationDeg) {
  std::vector<Pt> p;
  for (int i = 0; i < tips * 2; ++i) {
    // Steps are half a tip apart, so outer and inner corners alternate: 5 tips give 10 points 36
    // degrees apart.
    float t = (rotationDeg - 90) * kPi / 180 + kPi * float(i) / float(tips);
    float r = i % 2 ? inner : outer;
    p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return p;
}

std::vector<Pt> heartPoints(float cx, float cy, float size) {
  std::vector<Pt> p;
  for (int i = 0; i < 96; ++i) {
    float t = 2 * kPi * float(i) / 96;
    float x = 16 * std::pow(std::sin(t), 3.0f);
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The raw curve's y runs from -17 at the bottom point to about 12, so adding 2.5 centres it on
    // cy; the minus sign flips it for y down.
    p.push_back({cx + x * size / 17, cy - (y + 2.5f) * size / 17});
  }
  return p;
}

std::vector<Pt> curve(Pt a, Pt control, Pt b, int steps) {
  std::vector<Pt> p;
  // Both ends are included, giving steps + 1 points; steps must be at least 1 or t is 0/0.
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / float(steps), u = 1 - t;
    p.push_back({u * u * a.x + 2 * u * t * control.x + t * t * b.x,
                 u * u * a.y + 2 * u * t * control.y + t * t * b.y});
  }
  return p;
}

Sdf unite(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf intersect(Sdf a, Sdf b) {
  return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf subtract(Sdf a, Sdf b) {
  // Negating b swaps its inside and outside, so max keeps what is in a and out of b.
  return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf grow(Sdf a, float by) {
  return [a, by](float x, float y) { return a(x, y) - by; };
}
Sdf moved(Sdf a, float dx, float dy) {
  return [a, dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

Sdf scaled(Sdf a, float cx, float cy, float s) {
  // The point is mapped back to the unscaled shape, and the result is multiplied by s to be in
  // pixels again. For a circle of radius 10 about (cx, cy) and s = 2, a point 30 away samples at
  // 15, gets 5 and returns 10. s must be positive.
  return [a, cx, cy, s](float x, float y) { return a(cx + (x - cx) / s, cy + (y - cy) / s) * s; };
}
Sdf rotated(Sdf a, float cx, float cy, float degrees) {
  // The sampled point turns the opposite way to the shape, hence the minus.
  float t = -degrees * kPi / 180, c = std::cos(t), sn = std::sin(t);
  return [a, cx, cy, c, sn](float x, float y) {
    float dx = x - cx, dy = y - cy;
    return a(cx + dx * c - dy * sn, cy + dx * sn + dy * c);
  };
}

float noise(float x, float y, float scale, int seed) {
  float fx = x / scale, fy = y / scale;
  // floor, not truncation, keeps tx and ty in 0..1 for negative coordinates too.
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  float tx = fx - float(ix), ty = fy - float(iy);
  // Easing flattens the slope at cell borders, which hides the grid.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
  float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, float scale, int seed, int octaves) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave gets its own seed, so the layers don't repeat one pattern at smaller sizes.
    sum += noise(x, y, scale, seed + i * 31) * weight;
    total += weight;
    weight *= 0.5f;
    scale *= 0.5f;
  }
  // Dividing by the weights used (0.9375 for 4 octaves) keeps the result in 0..1; octaves must be
  // at least 1.
  return sum / total;
}

} // namespace artgen
