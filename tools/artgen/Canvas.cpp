// The canvas the pictures are drawn on: shapes filled with smooth edges, text, blur and
// dilation, and the PNG or JPEG it is written as.
#include "tools/artgen/Canvas.h"

#include "engine/res/Font.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr const char *kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

tv::Font *fontFor(bool bold) {
  return tv::FontCache::shared().font(bold ? kBoldFont : "");
}

// Alpha plane of a text, rows from the top.
struct Plane {
  int w = 0, h = 0;
  std::vector<float> a;
  float &at(int x, int y) { return a[size_t(y) * w + x]; }
  float at(int x, int y) const { return a[size_t(y) * w + x]; }
};

// Leaves an empty border, because dilate and boxBlur keep the plane's size and would cut off what
// grows past it. A bitmap of 100 x 20 with a margin of 6 becomes 112 x 32.
Plane pad(const tv::TextBitmap &bitmap, int margin) {
  Plane p{bitmap.width + 2 * margin, bitmap.height + 2 * margin, {}};
  p.a.assign(size_t(p.w) * p.h, 0);
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      p.at(x + margin, y + margin) = bitmap.alpha[size_t(y) * bitmap.width + x] / 255.0f;
  return p;
}

// Grows the ink by `radius` pixels with a round pen, keeping soft edges.
Plane dilate(const Plane &src, float radius) {
  Plane out = src;
  int r = int(std::ceil(radius));
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h)
            continue;
          // The pen covers fully up to radius - 0.5 and fades to nothing at radius + 0.5: for
          // radius 2, a source pixel 1 away counts whole, 2 away half, 3 away not at all.
          float reach = clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
          best = std::max(best, src.at(sx, sy) * reach);
        }
      out.at(x, y) = best;
    }
  return out;
}

// Three box passes approximate a Gaussian.
void boxBlur(std::vector<float> &data, int w, int h, int stride, int channels, float radius) {
  // Half width of the box, at least 1: a radius of 1.5 gives 1 (a window of 3 pixels), a radius of
  // 6 gives 4 (a window of 9).
  int r = std::max(1, int(std::round(radius / 1.7f)));
  // Results wait here until the whole line is done, as the running sum still reads the old values.
  std::vector<float> line(size_t(std::max(w, h)) * channels);
  for (int pass = 0; pass < 3; ++pass) {
    for (int horizontal = 1; horizontal >= 0; --horizontal) {
      int n = horizontal ? w : h, lines = horizontal ? h : w;
      for (int l = 0; l < lines; ++l) {
        auto index = [&](int i) {
          return (horizontal ? size_t(l) * stride + size_t(i) * channels
                             : size_t(i) * stride + size_t(l) * channels);
        };
        for (int c = 0; c < channels; ++c) {
          // A running sum over the window, with the edge pixels repeated beyond the ends: 0, 3, 0
          // with r = 1 starts at 0 + 0 + 3 and becomes 1, 1, 1.
          float sum = 0;
          for (int i = -r; i <= r; ++i)
            sum += data[index(std::clamp(i, 0, n - 1)) + c];
          for (int i = 0; i < n; ++i) {
            line[size_t(i) * channels + c] = sum / float(2 * r + 1);
            sum += data[index(std::min(i + r + 1, n - 1)) + c] - data[index(std::max(i - r, 0)) + c];
          }
        }
        for (int i = 0; i < n; ++i)
          for (int c = 0; c < channels; ++c)
            data[index(i) + c] = line[size_t(i) * channels + c];
      }
    }
  }
}

} // namespace

// Four floats a pixel, transparent at first, with the colours kept multiplied by alpha; blending,
// tinting and rgba() all rely on that.
Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0.0f) {}

Box Canvas::clampBox(Box b) const {
  if (b.x1 <= b.x0 || b.y1 <= b.y0)
    return {0, 0, float(w_), float(h_)};
  return {std::max(0.0f, std::floor(b.x0)), std::max(0.0f, std::floor(b.y0)),
          std::min(float(w_), std::ceil(b.x1)), std::min(float(h_), std::ceil(b.y1))};
}

// Source-over with a colour not yet multiplied by alpha: white at half coverage on opaque black
// gives 0.5 in the colours and keeps alpha at 1. Callers keep x and y on the canvas.
void Canvas::blendOver(int x, int y, Colour c, float coverage) {
  float a = clamp01(c.a * coverage);
  if (a <= 0)
    return;
  float *p = at(x, y);
  p[0] = c.r * a + p[0] * (1 - a);
  p[1] = c.g * a + p[1] * (1 - a);
  p[2] = c.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Sdf &shape, const Paint &paint, Box bounds) {
  Box b = clampBox(bounds);
  // Tiles far outside the shape are skipped on one sample at their centre; the margin is
  // generous because not every shape's distance is exact (ridges, ellipses).
  constexpr int kTile = 8;
  // 20 pixels. No pixel of a tile is more than about 5.7 from its centre, so an exact distance
  // could be skipped much sooner.
  constexpr float kSkip = kTile * 2.5f;
  for (int ty = int(b.y0); ty < int(b.y1); ty += kTile)
    for (int tx = int(b.x0); tx < int(b.x1); tx += kTile) {
      int x1 = std::min(tx + kTile, int(b.x1)), y1 = std::min(ty + kTile, int(b.y1));
      if (shape(float(tx + x1) / 2, float(ty + y1) / 2) > kSkip)
        continue;
      for (int y = ty; y < y1; ++y)
        for (int x = tx; x < x1; ++x) {
          float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
          float d = shape(cx, cy);
          // The distance is negative inside: half a pixel or more inside covers fully, the outline
          // itself half, half a pixel outside nothing.
          float coverage = clamp01(0.5f - d);
          if (coverage > 0)
            blendOver(x, y, paint(cx, cy, d), coverage);
        }
    }
}

void Canvas::fill(const Sdf &shape, Colour colour, Box bounds) {
  fill(
      shape, [colour](float, float, float) { return colour; }, bounds);
}

// Turns the shape into a band centred on its outline: a width of 4 reaches 2 inwards and 2
// outwards, so the bounds need room for the outer half.
void Canvas::stroke(const Sdf &shape, float width, Colour colour, Box bounds) {
  fill([&](float x, float y) { return std::fabs(shape(x, y)) - width / 2; }, colour, bounds);
}

void Canvas::verticalGradient(Colour top, Colour bottom, float y0, float y1) {
  for (int y = 0; y < h_; ++y) {
    // The span is at least 1, which keeps equal ends from dividing by zero. Rows outside the ends
    // are painted too.
    Colour c = mix(top, bottom, (float(y) + 0.5f - y0) / std::max(1.0f, y1 - y0));
    for (int x = 0; x < w_; ++x)
      blendOver(x, y, c, 1);
  }
}

void Canvas::draw(const Canvas &src, int x, int y, float opacity) {
  for (int sy = 0; sy < src.h_; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= h_)
      continue;
    for (int sx = 0; sx < src.w_; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= w_)
        continue;
      const float *s = src.at(sx, sy);
      float a = s[3] * opacity;
      if (a <= 0)
        continue;
      float *d = at(dx, dy);
      // The source colours already carry their alpha, so only opacity scales them: alpha 0.5 at
      // opacity 0.5 leaves 0.75 of what lies below.
      for (int c = 0; c < 3; ++c)
        d[c] = s[c] * opacity + d[c] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
  }
}

Canvas Canvas::resized(int width, int height) const {
  Canvas out(width, height);
  float sx = float(w_) / float(width), sy = float(h_) / float(height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0}, n = 0;
      // Sample a small grid over the source footprint of the target pixel.
      int steps = std::max(1, int(std::ceil(std::max(sx, sy))));
      for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i) {
          // The 0.5 taken off turns a position into an index whose whole numbers are pixel
          // centres. Halving 200 columns to 100, with steps 2, column 0 samples at 0 and 1, the
          // two source columns it covers.
          float fx = (float(x) + (float(i) + 0.5f) / float(steps)) * sx - 0.5f;
          float fy = (float(y) + (float(j) + 0.5f) / float(steps)) * sy - 0.5f;
          int x0 = std::clamp(int(std::floor(fx)), 0, w_ - 1),
              y0 = std::clamp(int(std::floor(fy)), 0, h_ - 1);
          int x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
          float tx = std::clamp(fx - float(x0), 0.0f, 1.0f), ty = std::clamp(fy - float(y0), 0.0f, 1.0f);
          for (int c = 0; c < 4; ++c) {
            float top = at(x0, y0)[c] * (1 - tx) + at(x1, y0)[c] * tx;
            float bottom = at(x0, y1)[c] * (1 - tx) + at(x1, y1)[c] * tx;
            acc[c] += top * (1 - ty) + bottom * ty;
          }
          n += 1;
        }
      float *d = out.at(x, y);
      for (int c = 0; c < 4; ++c)
        d[c] = acc[c] / n;
    }
  return out;
}

Canvas Canvas::mirrored() const {
  Canvas out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      std::copy_n(at(x, y), 4, out.at(w_ - 1 - x, y));
  return out;
}

void Canvas::clip(const Sdf &shape) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      float k = clamp01(0.5f - shape(float(x) + 0.5f, float(y) + 0.5f));
      float *p = at(x, y);
      for (int c = 0; c < 4; ++c)
        p[c] *= k;
    }
}

// Uses only this canvas's alpha, first spread, then blurred, so the grown edge is softened too.
// The result has the same size, so whatever reaches past the border is lost.
Canvas Canvas::silhouette(Colour colour, float blurRadius, float spread) const {
  Canvas out(w_, h_);
  std::vector<float> alpha(size_t(w_) * h_);
  for (size_t i = 0; i < alpha.size(); ++i)
    alpha[i] = px_[i * 4 + 3];
  if (spread > 0) {
    Plane p{w_, h_, alpha};
    alpha = dilate(p, spread).a;
  }
  if (blurRadius > 0)
    boxBlur(alpha, w_, h_, w_, 1, blurRadius);
  for (size_t i = 0; i < alpha.size(); ++i) {
    float a = clamp01(alpha[i] * colour.a);
    out.px_[i * 4 + 0] = colour.r * a;
    out.px_[i * 4 + 1] = colour.g * a;
    out.px_[i * 4 + 2] = colour.b * a;
    out.px_[i * 4 + 3] = a;
  }
  return out;
}

void Canvas::blur(float radius) {
  if (radius > 0 && w_ > 0 && h_ > 0)
    boxBlur(px_, w_, h_, w_ * 4, 4, radius);
}

// Moves the colours towards alpha, which is white in this form, and never past it: alpha 0.5 and
// red 0.2 with amount 0.5 give 0.35.
void Canvas::brighten(float amount) {
  for (size_t i = 0; i < px_.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      px_[i + c] = std::min(px_[i + 3], px_[i + c] + (px_[i + 3] - px_[i + c]) * amount);
}

void Canvas::tint(Colour colour, float amount) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3];
    px_[i + 0] += (colour.r * a - px_[i + 0]) * amount;
    px_[i + 1] += (colour.g * a - px_[i + 1]) * amount;
    px_[i + 2] += (colour.b * a - px_[i + 2]) * amount;
  }
}

std::pair<float, float> Canvas::measure(const std::string &utf8, float size, bool bold) {
  tv::TextSize s = fontFor(bold)->measure(utf8, size);
  return {s.width, s.height};
}

std::string Canvas::wrap(const std::string &utf8, float size, bool bold, float width) {
  tv::Font *font = fontFor(bold);
  // Tokens: words of narrow characters, single spaces, and single wide (CJK) characters;
  // closing punctuation sticks to what it closes so it never starts a line.
  static const std::string kClosing = "，。！？、；：”’）》…";
  std::vector<std::string> pieces;
  bool inWord = false;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // Bytes in the character, from the high bits of its first byte: 0xE4 starts with 1110, so 3.
    // The text must be valid UTF-8.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    std::string ch = utf8.substr(i, length);
    i += length;
    if (length >= 3 && !pieces.empty() && kClosing.find(ch) != std::string::npos) {
      pieces.back() += ch;
    } else if (length >= 3 || ch == " " || ch == "\n") {
      pieces.push_back(ch);
      inWord = false;
    } else {
      if (!inWord)
        pieces.emplace_back();
      pieces.back() += ch;
      inWord = true;
    }
  }
  std::string out, line;
  for (const std::string &piece : pieces) {
    if (piece == "\n") {
      out += line + "\n";
      line.clear();
      continue;
    }
    std::string candidate = line + piece;
    // A piece too wide for a line of its own stays whole, as an empty line takes anything. If "aa
    // bb" doesn't fit, the line "aa " loses its space and "bb" starts the next one.
    if (!line.empty() && font->measure(candidate, size).width > width) {
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      out += line + "\n";
      line = piece == " " ? "" : piece;
    } else {
      line = candidate;
    }
  }
  return out + line;
}

// ax and ay say which point of the bitmap lands on x, y: 0 is its left or top edge, 0.5 the
// middle, 1 the right or bottom.
void Canvas::text(const std::string &utf8, float x, float y, const TextStyle &style, float ax, float ay) {
  tv::TextAlign align = style.align == 0   ? tv::TextAlign::Left
                        : style.align == 2 ? tv::TextAlign::Right
                                           : tv::TextAlign::Center;
  tv::TextBitmap bitmap = fontFor(style.bold)->rasterize(utf8, style.size, align);
  if (bitmap.width == 0)
    return;
  // Room for outline and shadow; the 3 matches the shadow blur's reach, three passes of 1 pixel
  // each.
  int margin = int(std::ceil(style.outlineWidth + style.shadowOffset + 3));
  Plane ink = pad(bitmap, margin);
  if (style.bold)
    ink = dilate(ink, 0.35f); // the CJK face has no bold cut
  // Taking off the margin puts the text itself on the anchor: x 100, ax 0.5, width 40 and margin 8
  // give 100 - 20 - 8 = 72.
  int left = int(std::round(x - ax * float(bitmap.width))) - margin;
  int top = int(std::round(y - ay * float(bitmap.height))) - margin;
  auto paint = [&](const Plane &p, Colour c, int ox, int oy, bool gradient = false) {
    for (int py = 0; py < p.h; ++py) {
      Colour row =
          gradient ? mix(c, style.bottom, float(py - margin) / float(std::max(1, bitmap.height))) : c;
      for (int px = 0; px < p.w; ++px) {
        int dx = left + px + ox, dy = top + py + oy;
        if (dx >= 0 && dy >= 0 && dx < w_ && dy < h_)
          blendOver(dx, dy, row, p.at(px, py));
      }
    }
  };
  // The outline is a grown copy of the ink lying underneath it, so the order is shadow, outline,
  // ink.
  Plane outlined = style.outlineWidth > 0 ? dilate(ink, style.outlineWidth) : ink;
  if (style.shadow.a > 0) {
    Plane shadow = outlined;
    boxBlur(shadow.a, shadow.w, shadow.h, shadow.w, 1, 1.5f);
    int offset = int(std::round(style.shadowOffset));
    paint(shadow, style.shadow, offset / 2, offset);
  }
  if (style.outlineWidth > 0)
    paint(outlined, style.outline, 0, 0);
  paint(ink, style.colour, 0, 0, style.bottom.a > 0);
}

std::vector<uint8_t> Canvas::rgba() const {
  std::vector<uint8_t> out(size_t(w_) * h_ * 4);
  for (size_t i = 0; i < size_t(w_) * h_; ++i) {
    float a = px_[i * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      // Divides the alpha back out, with black for empty pixels instead of a division by zero:
      // 0.25 at alpha 0.5 becomes 0.5, stored as 128.
      float v = a > 0 ? px_[i * 4 + c] / a : 0;
      out[i * 4 + c] = uint8_t(std::lround(clamp01(v) * 255));
    }
    out[i * 4 + 3] = uint8_t(std::lround(clamp01(a) * 255));
  }
  return out;
}

namespace {
// The encoder may hand over its output in several pieces, so each is appended.
void appendBytes(void *context, void *data, int size) {
  auto *out = static_cast<std::vector<uint8_t> *>(context);
  auto *bytes = static_cast<uint8_t *>(data);
  out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<uint8_t> Canvas::encodePng() const {
  std::vector<uint8_t> pixels = rgba(), out;
  stbi_write_png_to_func(appendBytes, &out, w_, h_, 4, pixels.data(), w_ * 4);
  return out;
}

std::vector<uint8_t> Canvas::encodeJpg(int quality) const {
  // JPEG has no alpha; the colours are written as stored, multiplied by it, so transparent parts
  // look as if on black.
  std::vector<uint8_t> pixels(size_t(w_) * h_ * 3), out;
  for (size_t i = 0; i < size_t(w_) * h_; ++i)
    for (int c = 0; c < 3; ++c)
      pixels[i * 3 + c] = uint8_t(std::lround(clamp01(px_[i * 4 + c]) * 255));
  stbi_write_jpg_to_func(appendBytes, &out, w_, h_, 3, pixels.data(), quality);
  return out;
}

} // namespace artgen
