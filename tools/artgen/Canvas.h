#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen {

constexpr float kPi = 3.14159265f;

// Straight (not premultiplied) colour, components 0..1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Colour hex(uint32_t rgb, float alpha = 1) {
  return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
          alpha};
}
inline Colour mix(Colour a, Colour b, float t) {
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Colour lighten(Colour c, float amount) {
  return mix(c, {1, 1, 1, c.a}, amount);
} // towards white
inline Colour darken(Colour c, float amount) {
  return mix(c, {0, 0, 0, c.a}, amount);
} // towards black
inline Colour withAlpha(Colour c, float alpha) {
  return {c.r, c.g, c.b, alpha};
}

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Sdf = std::function<float(float x, float y)>;
// The colour of a covered pixel; d is the shape's signed distance there.
using Paint = std::function<Colour(float x, float y, float d)>;

struct Box {
  float x0, y0, x1, y1;
};

// An RGBA picture kept premultiplied in floats while it is drawn; rows from the top.
class Canvas {
public:
  Canvas() = default;
  Canvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }

  // Anti-aliased fill of the shape within `bounds` (the whole canvas when empty).
  void fill(const Sdf &shape, const Paint &paint, Box bounds = {0, 0, 0, 0});
  void fill(const Sdf &shape, Colour colour, Box bounds = {0, 0, 0, 0});
  // A band `width` wide centred on the shape's edge.
  void stroke(const Sdf &shape, float width, Colour colour, Box bounds = {0, 0, 0, 0});
  // Linear gradient from `top` at y0 to `bottom` at y1 over the whole canvas.
  void verticalGradient(Colour top, Colour bottom, float y0, float y1);

  // Source over, `src` placed with its top-left corner at (x, y) (whole pixels).
  void draw(const Canvas &src, int x, int y, float opacity = 1);
  // A resampled copy (box filter when shrinking, bilinear when growing).
  Canvas resized(int width, int height) const;
  // Mirrored left to right.
  Canvas mirrored() const;
  // Keeps only what lies inside `shape` (soft edge).
  void clip(const Sdf &shape);

  // A copy whose alpha is blurred and whose colour is `colour`: shadows and glows.
  Canvas silhouette(Colour colour, float blurRadius, float spread = 0) const;
  void blur(float radius);
  // Adds `amount` of white to every covered pixel, keeping alpha.
  void brighten(float amount);
  void tint(Colour colour, float amount);

  // Text drawn with the game's fonts (Latin first, then CJK); (x, y) is the
  // anchor point of the text box, placed by ax, ay (0 left/top, 1 right/bottom).
  struct TextStyle {
    float size = 24;
    Colour colour = {1, 1, 1, 1};
    Colour bottom = {0, 0, 0, 0}; // when opaque, the fill runs from colour at the top to this
    Colour outline = {0, 0, 0, 0};
    float outlineWidth = 0;
    Colour shadow = {0, 0, 0, 0};
    float shadowOffset = 2;
    bool bold = true;
    int align = 1; // 0 left, 1 centre, 2 right between lines
  };
  void text(const std::string &utf8, float x, float y, const TextStyle &style, float ax = 0.5f,
            float ay = 0.5f);
  // Width and height the text takes with `style` (before outline).
  static std::pair<float, float> measure(const std::string &utf8, float size, bool bold);
  // Splits text into lines no wider than `width`, breaking between words or CJK characters.
  static std::string wrap(const std::string &utf8, float size, bool bold, float width);

  std::vector<uint8_t> encodePng() const;
  std::vector<uint8_t> encodeJpg(int quality = 90) const; // flattened onto black where transparent
  // Straight RGBA bytes, rows from the top.
  std::vector<uint8_t> rgba() const;

private:
  Box clampBox(Box b) const;
  float *at(int x, int y) { return &px_[(size_t(y) * w_ + x) * 4]; }
  const float *at(int x, int y) const { return &px_[(size_t(y) * w_ + x) * 4]; }
  void blendOver(int x, int y, Colour c, float coverage);

  int w_ = 0, h_ = 0;
  std::vector<float> px_; // premultiplied RGBA
};

} // namespace artgen
