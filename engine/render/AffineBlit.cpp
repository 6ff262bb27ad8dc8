#include "engine/render/AffineBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv {

namespace {

// x / 255 rounded down, exact for 0 ≤ x ≤ 255 × 255 (SDL's blend divides so).
inline uint32_t div255(uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}
// The same in both 16-bit halves of a word at once (bits 0-15 and 16-31).
inline uint32_t div255Pair(uint32_t x) {
  return ((x + 0x00010001 + ((x >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}

// The texels one row of pixels shows: 16.16 fixed point, stepped per pixel.
struct RowWalk {
  int64_t u, v, du, dv;
  int u0, u1, v0, v1; // the polygon's texel bounds, inclusive
};

using Tint = AffineBlit::Tint;

template <Tint kind> inline void blend(uint32_t &out, uint32_t texel, Color4B tint) {
  uint32_t a = texel >> 24;
  if constexpr (kind != Tint::None)
    a = div255(a * tint.a);
  if (a == 0)
    return;
  if constexpr (kind == Tint::Colour)
    texel = div255(((texel >> 16) & 255) * tint.r) << 16 | div255(((texel >> 8) & 255) * tint.g) << 8 |
            div255((texel & 255) * tint.b);
  if (a == 255) {
    out = 0xFF000000u | texel;
    return;
  }
  // dst = src × a + dst × (255 − a), each term divided by 255 on its own, as SDL does.
  uint32_t under = out, keep = 255 - a;
  uint32_t rb = div255Pair((texel & 0x00FF00FF) * a) + div255Pair((under & 0x00FF00FF) * keep);
  uint32_t ag = (a << 16 | div255(((texel >> 8) & 255) * a)) + div255Pair(((under >> 8) & 0x00FF00FF) * keep);
  out = ag << 8 | rb;
}

// Four pixels at once, in the 16-bit lanes of a vector: a word's blue and red (word &
// 0x00FF00FF) and its green and alpha (word >> 8 & 0x00FF00FF) fall into lanes of their own,
// and every product fits a lane, so each lane takes the same steps as blend() does for one
// channel. A transparent texel (alpha 0) and an opaque one (255) come out of those steps as
// blend() makes them, so no pixel needs a test. GCC and Clang make SSE2 or NEON of this, or
// plain code where there is neither.
using Words = uint32_t __attribute__((vector_size(16)));
using Lanes = uint16_t __attribute__((vector_size(16)));

inline Lanes div255(Lanes x) {
  return (x + 1 + (x >> 8)) >> 8;
}

template <Tint kind> inline Words blend4(Words under, Words texel, Color4B tint) {
  Words alpha = texel >> 24;
  Lanes a = Lanes(alpha | alpha << 16);
  if constexpr (kind != Tint::None)
    a = div255(a * Lanes(Words{} + (uint32_t(tint.a) | uint32_t(tint.a) << 16)));
  Lanes rb = Lanes(texel & 0x00FF00FF);
  // The green with a lane of 255 beside it, which blends to the pixel's alpha.
  Lanes ga = Lanes((texel >> 8 & 0x000000FF) | 0x00FF0000);
  if constexpr (kind == Tint::Colour) {
    rb = div255(rb * Lanes(Words{} + (uint32_t(tint.b) | uint32_t(tint.r) << 16)));
    ga = div255(ga * Lanes(Words{} + (uint32_t(tint.g) | 255u << 16)));
  }
  const Lanes keep = 255 - a;
  const Lanes outRb = div255(rb * a) + div255(Lanes(under & 0x00FF00FF) * keep);
  const Lanes outGa = div255(ga * a) + div255(Lanes(under >> 8 & 0x00FF00FF) * keep);
  return Words(outRb) | Words(outGa) << 8;
}

// Rounding can carry the walk a hair past the texel bounds at a row's ends:
// only such rows pay for clamping each read.
template <Tint kind, bool kClamped>
void blendRow(uint32_t *out, int count, const ArgbPixels &source, const RowWalk &walk, Color4B tint) {
  const auto *bytes = static_cast<const uint8_t *>(source.pixels);
  const std::ptrdiff_t pitch = source.pitch;
  int64_t u = walk.u, v = walk.v;
  auto texelAt = [&] {
    int x = int(u >> 16), y = int(v >> 16);
    if constexpr (kClamped)
      x = std::clamp(x, walk.u0, walk.u1), y = std::clamp(y, walk.v0, walk.v1);
    u += walk.du, v += walk.dv;
    return reinterpret_cast<const uint32_t *>(bytes + y * pitch)[x];
  };
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    // Four reads into registers, then one vector of them: filled lane by lane in memory, it
    // would wait on the four stores.
    const uint32_t t0 = texelAt(), t1 = texelAt(), t2 = texelAt(), t3 = texelAt();
    const Words texels{t0, t1, t2, t3};
    Words under;
    std::memcpy(&under, out + i, sizeof under);
    const Words blended = blend4<kind>(under, texels, tint);
    std::memcpy(out + i, &blended, sizeof blended);
  }
  for (; i < count; ++i)
    blend<kind>(out[i], texelAt(), tint);
}

template <Tint kind>
void blendRow(uint32_t *out, int count, const ArgbPixels &source, const RowWalk &walk, Color4B tint) {
  auto inside = [&](int64_t u, int64_t v) {
    int x = int(u >> 16), y = int(v >> 16);
    return x >= walk.u0 && x <= walk.u1 && y >= walk.v0 && y <= walk.v1;
  };
  int64_t last = count - 1;
  if (inside(walk.u, walk.v) && inside(walk.u + last * walk.du, walk.v + last * walk.dv))
    blendRow<kind, false>(out, count, source, walk, tint);
  else
    blendRow<kind, true>(out, count, source, walk, tint);
}

} // namespace

bool AffineBlit::map(const ArgbPixels &source, const BlitPoint *points, std::size_t count, Color4B tint) {
  source_ = source, points_ = points, count_ = 0, tint_ = tint;
  if (count < 3 || source.width <= 0 || source.height <= 0)
    return true;
  // The mapping from corner 0 and the two others that span the most area.
  const BlitPoint &p0 = points[0];
  double best = 0;
  std::size_t pick = 1;
  for (std::size_t i = 1; i + 1 < count; ++i) {
    Vec2 e1 = points[i].position - p0.position, e2 = points[i + 1].position - p0.position;
    double area = std::fabs(double(e1.x) * e2.y - double(e1.y) * e2.x);
    if (area > best)
      best = area, pick = i;
  }
  if (best < 1e-6)
    return true;
  const BlitPoint &p1 = points[pick], &p2 = points[pick + 1];
  double e1x = p1.position.x - p0.position.x, e1y = p1.position.y - p0.position.y;
  double e2x = p2.position.x - p0.position.x, e2y = p2.position.y - p0.position.y;
  double au = p1.texel.x - p0.texel.x, av = p1.texel.y - p0.texel.y;
  double bu = p2.texel.x - p0.texel.x, bv = p2.texel.y - p0.texel.y;
  double det = e1x * e2y - e1y * e2x;
  Mapping &m = m_;
  m.dudx = (au * e2y - bu * e1y) / det, m.dudy = (bu * e1x - au * e2x) / det;
  m.dvdx = (av * e2y - bv * e1y) / det, m.dvdy = (bv * e1x - av * e2x) / det;
  m.u = p0.texel.x - m.dudx * p0.position.x - m.dudy * p0.position.y;
  m.v = p0.texel.y - m.dvdx * p0.position.x - m.dvdy * p0.position.y;

  double minU = p0.texel.x, maxU = minU, minV = p0.texel.y, maxV = minV;
  minY_ = p0.position.y, maxY_ = minY_;
  for (std::size_t i = 0; i < count; ++i) {
    const BlitPoint &p = points[i];
    minU = std::min(minU, double(p.texel.x)), maxU = std::max(maxU, double(p.texel.x));
    minV = std::min(minV, double(p.texel.y)), maxV = std::max(maxV, double(p.texel.y));
    minY_ = std::min(minY_, double(p.position.y)), maxY_ = std::max(maxY_, double(p.position.y));
  }
  // Rounding in the caller's floats is allowed for; a polygon whose texels
  // really bend (a perspective, a per-corner warp) is not ours to draw.
  double slack = 1.0 / 16 + 1e-3 * std::max(maxU - minU, maxV - minV);
  for (std::size_t i = 0; i < count; ++i) {
    const BlitPoint &p = points[i];
    double u = m.u + m.dudx * p.position.x + m.dudy * p.position.y;
    double v = m.v + m.dvdx * p.position.x + m.dvdy * p.position.y;
    if (std::fabs(u - p.texel.x) > slack || std::fabs(v - p.texel.y) > slack)
      return false;
  }

  // Texel bounds, a hair inside so that float noise on an edge of an atlas
  // frame does not reach into its neighbour.
  u0_ = std::clamp(int(std::floor(minU + 1e-3)), 0, source.width - 1);
  u1_ = std::clamp(int(std::ceil(maxU - 1e-3)) - 1, u0_, source.width - 1);
  v0_ = std::clamp(int(std::floor(minV + 1e-3)), 0, source.height - 1);
  v1_ = std::clamp(int(std::ceil(maxV - 1e-3)) - 1, v0_, source.height - 1);
  du_ = std::llround(m.dudx * 65536), dv_ = std::llround(m.dvdx * 65536);
  kind_ = tint.r != 255 || tint.g != 255 || tint.b != 255 ? Tint::Colour
          : tint.a != 255                                 ? Tint::Opacity
                                                          : Tint::None;
  count_ = count;
  return true;
}

void AffineBlit::draw(const ArgbPixels &target, const PixelBox &clip) const {
  if (count_ == 0)
    return;
  const Mapping &m = m_;
  int clipX0 = std::max(clip.x0, 0), clipX1 = std::min(clip.x1, target.width);
  int clipY0 = std::max(clip.y0, 0), clipY1 = std::min(clip.y1, target.height);
  // Clamped as doubles first: a corner may lie far outside any int.
  auto pixelFrom = [](double edge, int low, int high) {
    return int(std::clamp(std::ceil(edge - 0.5), double(low), double(std::max(low, high))));
  };
  int yStart = pixelFrom(minY_, clipY0, clipY1), yEnd = pixelFrom(maxY_, clipY0, clipY1);
  RowWalk walk{0, 0, du_, dv_, u0_, u1_, v0_, v1_};
  for (int y = yStart; y < yEnd; ++y) {
    // Pixel centres count as inside from an edge's upper end up to, not including, its lower one.
    double centreY = y + 0.5, left = INFINITY, right = -INFINITY;
    for (std::size_t i = 0; i < count_; ++i) {
      Vec2 a = points_[i].position, b = points_[(i + 1) % count_].position;
      if ((a.y <= centreY) == (b.y <= centreY))
        continue;
      double x = a.x + (centreY - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      left = std::min(left, x), right = std::max(right, x);
    }
    if (!(left < right))
      continue;
    int xStart = pixelFrom(left, clipX0, clipX1), xEnd = pixelFrom(right, clipX0, clipX1);
    if (xStart >= xEnd)
      continue;
    double centreX = xStart + 0.5;
    walk.u = std::llround((m.u + m.dudx * centreX + m.dudy * centreY) * 65536);
    walk.v = std::llround((m.v + m.dvdx * centreX + m.dvdy * centreY) * 65536);
    auto *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(target.pixels) +
                                             std::ptrdiff_t(y) * target.pitch) +
                xStart;
    if (kind_ == Tint::Colour)
      blendRow<Tint::Colour>(row, xEnd - xStart, source_, walk, tint_);
    else if (kind_ == Tint::Opacity)
      blendRow<Tint::Opacity>(row, xEnd - xStart, source_, walk, tint_);
    else
      blendRow<Tint::None>(row, xEnd - xStart, source_, walk, tint_);
  }
}

} // namespace tv
