// Drawing pieces the recipes share, so every picture has the same look: shadows, bevels,
// outlines, glows, framed panels, buttons, stars and fitted text.
#include "tools/artgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace artgen {

// Treats the distance field as a raised surface: its gradient gives the direction of the slope,
// its depth the steepness, and a fixed light sets the brightness.
void litShape(Canvas &c, const Sdf &shape, Box bounds, Colour base, const Lit &lit) {
  float top = bounds.y0, height = std::max(1.0f, bounds.y1 - bounds.y0);
  Colour edge = darken(base, 0.55f);
  c.fill(
      shape,
      [&](float x, float y, float d) {
        // Distance grows outwards, so this difference points towards the nearest edge. The lower
        // limit on the length avoids dividing by zero where the gradient vanishes, as at the
        // centre of a circle.
        float gx = shape(x + 1, y) - shape(x - 1, y), gy = shape(x, y + 1) - shape(x, y - 1);
        float glen = std::max(1e-4f, std::hypot(gx, gy));
        gx /= glen, gy /= glen;
        // Inside the rim the surface slopes down towards the edge.
        float h = std::clamp(-d / lit.bevel, 0.0f, 1.0f);
        // Steepest at the edge (1.4) and flat from `bevel` pixels inwards.
        float slope = (1 - h) * 1.4f;
        float nx = gx * slope, ny = gy * slope, nz = 1;
        float nlen = std::sqrt(nx * nx + ny * ny + nz * nz);
        // y runs downwards, so negative x and y place the light at the top left. A flat surface
        // gets exactly lz = 0.62, the threshold used below, so only the rim is lightened or
        // darkened.
        float lx = -0.45f, ly = -0.65f, lz = 0.62f;
        float diffuse = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / nlen);
        float vertical = (y - top) / height;
        Colour col = mix(lighten(base, 0.12f), darken(base, lit.shade), vertical);
        col =
            diffuse > 0.62f ? lighten(col, (diffuse - 0.62f) * 1.6f) : darken(col, (0.62f - diffuse) * 0.9f);
        if (-d < lit.outline)
          col = mix(col, edge, 1 - std::max(0.0f, -d) / lit.outline);
        col.a = base.a;
        return col;
      },
      bounds);
  // The highlight sits up and left of the centre, cut to a shrunken copy of the shape to keep it
  // off the rim. With gloss 0.5 its alpha falls from 0.5 in the middle to 0.175 at its border.
  if (lit.gloss > 0) {
    float w = bounds.x1 - bounds.x0;
    float gx = bounds.x0 + w * 0.36f, gy = top + height * 0.27f;
    Sdf spot = intersect(grow(shape, -lit.bevel * 0.5f), ellipse(gx, gy, w * 0.24f, height * 0.14f));
    c.fill(
        spot,
        [&](float x, float y, float) {
          float k =
              1 - std::clamp(std::hypot((x - gx) / (w * 0.24f), (y - gy) / (height * 0.14f)), 0.0f, 1.0f);
          return Colour{1, 1, 1, lit.gloss * (0.35f + 0.65f * k)};
        },
        bounds);
  }
}

// `layer` shares the coordinates of `dst`; only the shadow is shifted. Drawing the pieces into one
// layer first gives them a single shadow instead of shadows on each other.
void withShadow(Canvas &dst, const Canvas &layer, int dx, int dy, float blur, float alpha) {
  dst.draw(layer.silhouette({0.1f, 0.05f, 0.0f, alpha}, blur), dx, dy);
  dst.draw(layer, 0, 0);
}

// Strength falls with the square of the distance: a quarter is left halfway out. The inside is
// filled at full strength, so the shape itself belongs on top, drawn afterwards.
void glow(Canvas &c, const Sdf &shape, Colour colour, float radius) {
  c.fill([&](float x, float y) { return shape(x, y) - radius; },
         [&](float x, float y, float) {
           float d = std::max(0.0f, shape(x, y));
           float k = 1 - d / radius;
           return withAlpha(colour, colour.a * k * k);
         });
}

void framedPanel(Canvas &c, Box box, float radius, Colour paper, Colour frame, float frameWidth) {
  Canvas layer(c.width(), c.height());
  Sdf outer = roundBox(box.x0, box.y0, box.x1, box.y1, radius);
  // The frame is filled as a solid slab, without gloss, and the paper then covers its middle.
  litShape(layer, outer, box, frame, {frameWidth * 0.8f, 1.6f, 0.0f, 0.3f});
  Box inner{box.x0 + frameWidth, box.y0 + frameWidth, box.x1 - frameWidth, box.y1 - frameWidth};
  // Subtracting the frame width keeps the corners concentric: radius 12 with a frame of 8 leaves
  // 4. The minimum is 2.
  Sdf innerShape = roundBox(inner.x0, inner.y0, inner.x1, inner.y1, std::max(2.0f, radius - frameWidth));
  layer.fill(
      innerShape,
      [&](float x, float y, float d) {
        float grain = fbm(x, y, 40, 7, 3);
        Colour col = mix(lighten(paper, 0.08f), darken(paper, 0.08f), (y - inner.y0) / (inner.y1 - inner.y0));
        // mix() clamps its amount at 0, so grain below 0.5 changes nothing and only higher values
        // darken.
        col = darken(col, (grain - 0.5f) * 0.08f);
        // A soft inner shadow along the frame.
        col = darken(col, std::max(0.0f, 1 + d / 10) * 0.18f);
        return col;
      },
      inner);
  withShadow(c, layer, 0, 4, 5, 0.45f);
}

void buttonFace(Canvas &c, Box box, Colour base, bool pressed, bool disabled) {
  // Greying comes before the pressed darkening, and both may apply.
  if (disabled)
    base = mix(base, hex(0x9a9a9a), 0.8f);
  if (pressed)
    base = darken(base, 0.18f);
  float inset = pressed ? 3 : 0;
  // When pressed, the top moves in by 5 and the bottom by 3, so the face shrinks and its centre
  // drops one pixel. The shorter shadow below adds to the effect.
  Box b{box.x0 + inset, box.y0 + inset + (pressed ? 2 : 0), box.x1 - inset, box.y1 - inset};
  float radius = std::min(b.x1 - b.x0, b.y1 - b.y0) / 2;
  Canvas layer(c.width(), c.height());
  Sdf shape = roundBox(b.x0, b.y0, b.x1, b.y1, radius);
  litShape(layer, shape, b, base, {radius * 0.5f, 2.0f, pressed ? 0.25f : 0.5f, 0.35f});
  // A band 2 wide centred one pixel inside the edge stays within the face.
  layer.stroke(roundBox(b.x0 + 1, b.y0 + 1, b.x1 - 1, b.y1 - 1, radius - 1), 2, darken(base, 0.6f));
  withShadow(c, layer, 0, pressed ? 1 : 3, 3, 0.4f);
}

void fivePointStar(Canvas &c, float cx, float cy, float r, Colour fill, bool lit) {
  // The points start at 0.92 r and growing adds 0.06 r, which rounds the tips while keeping them
  // within r.
  Sdf shape = grow(polygon(starPoints(cx, cy, r * 0.92f, r * 0.42f, 5, 0)), r * 0.06f);
  if (lit)
    litShape(c, shape, around(cx, cy, r), fill, {r * 0.25f, 1.4f, 0.45f, 0.3f});
  else
    c.fill(shape, fill, around(cx, cy, r));
}

namespace {
// One per thread, so pictures drawn in parallel do not mix their messages.
thread_local std::string textProblem;
}

// 200 pixels in a room of 150 gives 0.75. In a room of 100 it gives 0.5, which is noted but still
// returned, so drawing goes on and the caller learns of it through takeTextProblem.
float fitText(const std::string &text, float needed, float room) {
  float scale = needed > room ? std::max(0.0f, room) / needed : 1.0f;
  if (scale < kLeastTextScale)
    noteTextProblem("\"" + text + "\" needs " + std::to_string(int(std::ceil(needed))) +
                    " px, its frame has " + std::to_string(int(room)));
  return scale;
}

void noteTextProblem(const std::string &problem) {
  textProblem += (textProblem.empty() ? "" : "; ") + problem;
}

// Reading also empties the note, so it needs to be called after each picture, or its problems
// would be reported with the next one on this thread.
std::string takeTextProblem() {
  return std::exchange(textProblem, {});
}

Canvas::TextStyle titleStyle(float size, Colour colour) {
  Canvas::TextStyle s;
  s.size = size;
  s.colour = colour;
  s.outline = darken(colour, 0.75f);
  // Proportional to the size, with a minimum for small text: size 24 gives an outline of 2, size
  // 12 gives 1.5 rather than 1.
  s.outlineWidth = std::max(1.5f, size / 12);
  s.shadow = {0, 0, 0, 0.45f};
  s.shadowOffset = std::max(1.5f, size / 14);
  return s;
}

} // namespace artgen
