// The board's pieces: seven gems that differ in colour and in shape (so the board can be
// read without telling colours apart), their highlighted frames, the special gems and the
// obstacles.
#include "tools/artgen/Paint.h"
#include "tools/artgen/Recipes.h"

#include <cmath>

namespace artgen {

namespace {

// The shape is a keyword that gemShape compares, so its spelling has to match a branch there.
struct GemLook {
  uint32_t colour;
  const char *shape;
};

// Colour kind k uses index k - 1.
const GemLook kGems[7] = {
    {0xff3d3d, "heart"},   {0xff8c1a, "square"},  {0xffd21f, "star"},   {0x35d04a, "triangle"},
    {0x2f86ff, "diamond"}, {0xa452f0, "hexagon"}, {0x2fe0e8, "circle"},
};

// Builds the outline for a keyword around a centre. The factors of r differ by shape, since a
// square fills its radius far more than a star does. A word that matches no branch gives the
// circle, which is how "circle" itself is handled.
Sdf gemShape(const std::string &shape, float cx, float cy, float r) {
  if (shape == "heart")
    return polygon(heartPoints(cx, cy + r * 0.02f, r * 1.02f));
  if (shape == "square")
    return roundBox(cx - r * 0.8f, cy - r * 0.8f, cx + r * 0.8f, cy + r * 0.8f, r * 0.22f);
  // Growing an outline pushes it outwards by the given distance and rounds its points. The star is
  // therefore built a little smaller than r and then enlarged by 0.06r; the triangle, diamond and
  // hexagon are grown likewise.
  if (shape == "star")
    return grow(polygon(starPoints(cx, cy + r * 0.06f, r * 0.98f, r * 0.5f, 5, 0)), r * 0.06f);
  if (shape == "triangle")
    return grow(polygon(regular(cx, cy + r * 0.16f, r * 0.86f, 3, 0)), r * 0.12f);
  if (shape == "diamond")
    return grow(polygon({{cx, cy - r}, {cx + r * 0.78f, cy}, {cx, cy + r}, {cx - r * 0.78f, cy}}), r * 0.05f);
  if (shape == "hexagon")
    return grow(polygon(regular(cx, cy, r * 0.86f, 6, 30)), r * 0.08f);
  return circle(cx, cy, r * 0.86f);
}

// A four-pointed sparkle.
void sparkle(Canvas &c, float cx, float cy, float r, Colour colour) {
  c.fill(polygon(starPoints(cx, cy, r, r * 0.22f, 4, 0)), colour, around(cx, cy, r));
  // The white centre takes its alpha from the colour passed in, so the whole sparkle fades
  // together.
  c.fill(circle(cx, cy, r * 0.22f), {1, 1, 1, colour.a}, around(cx, cy, r));
}

// Draws one gem in the middle of a canvas that should measure size by size. The gem goes on a
// separate layer first, so that glow and shadow can be laid on c beneath it.
void drawGem(Canvas &c, int index, bool highlight, float size) {
  // The remainder wraps large indices: gem can pass 0 to 9, and 7, 8 and 9 become 0, 1 and 2. A
  // negative index would stay negative and miss the table.
  const GemLook &look = kGems[index % 7];
  float cx = size / 2, cy = size / 2, r = size * 0.43f;
  Colour base = hex(look.colour);
  if (highlight)
    base = lighten(base, 0.14f);
  Sdf shape = gemShape(look.shape, cx, cy, r);
  Box box = around(cx, cy, r);
  Canvas layer(c.width(), c.height());
  litShape(layer, shape, box, base, {r * 0.34f, 1.8f, highlight ? 0.85f : 0.65f, 0.16f});
  // The table facet repeats the outline smaller, so the shape reads even in grey.
  Sdf facet = scaled(shape, cx, cy - r * 0.04f, 0.5f);
  layer.fill(facet, withAlpha(lighten(base, 0.35f), 0.45f), box);
  layer.stroke(facet, 1.2f, withAlpha(lighten(base, 0.7f), 0.7f), box);
  if (highlight) {
    // The glow has to come before withShadow, which lays the gem over it; the other way round it
    // would tint the gem's face. The sparkle comes last to stay on top.
    glow(c, shape, {1, 0.97f, 0.75f, 1}, size * 0.1f);
    withShadow(c, layer, 0, 2, 2, 0.3f);
    sparkle(c, cx + r * 0.55f, cy - r * 0.6f, r * 0.32f, {1, 1, 0.9f, 0.95f});
  } else {
    withShadow(c, layer, 0, 2, 2, 0.35f);
  }
}

// Rainbow orb whose hue turns around the centre, for the five-star.
Colour rainbow(float angle) {
  // Turns the angle into a position on a wheel of six hues. The + 1 keeps t positive for the
  // negative angles that atan2 gives: -pi becomes 3, 0 becomes 6 and pi becomes 9.
  float t = (angle / (2 * kPi) + 1) * 6;
  // i is the hue at or before the angle and f the way to the next one. For pi / 2, t is 7.5, so
  // the result is halfway between hues 1 and 2.
  int i = int(std::floor(t)) % 6;
  float f = t - std::floor(t);
  static const uint32_t hues[6] = {0xff5a5a, 0xffb640, 0xfff060, 0x62e070, 0x5aa8ff, 0xc070ff};
  // The second remainder joins hue 5 back to hue 0, so the wheel has no seam. The angles -pi and
  // pi both land on hue 3.
  return mix(hex(hues[i]), hex(hues[(i + 1) % 6]), f);
}

// Draws the "four" orb when kind says so, and the rainbow orb with the star for any other kind.
Canvas special(const Params &p) {
  float size = p.num("size", 68);
  Canvas c{int(size), int(size)};
  float cx = size / 2, cy = size / 2, r = size * 0.42f;
  bool light = p.integer("highlight") != 0;
  Canvas layer(c.width(), c.height());
  if (p.str("kind") == "four") {
    // A golden orb with a cross of light: it blasts its four neighbours.
    Sdf orb = circle(cx, cy, r * 0.82f);
    litShape(layer, orb, around(cx, cy, r), hex(0xf2b43a), {r * 0.35f, 1.8f, 0.5f, 0.35f});
    layer.fill(polygon(starPoints(cx, cy, r * 0.78f, r * 0.16f, 4, 0)), hex(0xfffbe8), around(cx, cy, r));
    layer.fill(circle(cx, cy, r * 0.2f), hex(0xffffff), around(cx, cy, r));
    for (int i = 0; i < 4; ++i) {
      // The four arrowheads point along the axes, a quarter turn apart.
      float a = kPi / 2 * float(i);
      float tx = cx + std::cos(a) * r * 0.98f, ty = cy + std::sin(a) * r * 0.98f;
      float bx = cx + std::cos(a) * r * 0.7f, by = cy + std::sin(a) * r * 0.7f;
      // (px, py) is perpendicular to the direction a and gives half the arrowhead's base. For a =
      // 0 the tip lies to the right at 0.98r and the base is vertical at 0.7r, inside the orb's
      // edge of 0.82r.
      float px = -std::sin(a) * r * 0.16f, py = std::cos(a) * r * 0.16f;
      layer.fill(polygon({{tx, ty}, {bx + px, by + py}, {bx - px, by - py}}), hex(0xfff6c8),
                 around(cx, cy, r + 2));
    }
    if (light)
      layer.brighten(0.2f);
  } else {
    Sdf orb = circle(cx, cy, r * 0.86f);
    layer.fill(
        orb,
        [&](float x, float y, float d) {
          Colour col = rainbow(std::atan2(y - cy, x - cx));
          // d is negative inside the shape, so -d is the distance in from the rim. depth grows
          // from 0 at the rim to 1 half a radius inside, turning the dark edge into a lighter
          // middle.
          float depth = std::clamp(-d / (r * 0.5f), 0.0f, 1.0f);
          col = mix(darken(col, 0.35f), lighten(col, 0.25f), depth);
          // The outermost 1.8 pixels are darkened once more and act as an outline.
          if (-d < 1.8f)
            col = darken(col, 0.5f);
          return col;
        },
        around(cx, cy, r));
    Sdf star = grow(polygon(starPoints(cx, cy + 1, r * 0.62f, r * 0.28f, 5, 0)), 1);
    layer.fill(star, hex(0xffffff), around(cx, cy, r));
    layer.stroke(star, 1.2f, hex(0xd08a20), around(cx, cy, r));
    layer.fill(ellipse(cx - r * 0.3f, cy - r * 0.45f, r * 0.3f, r * 0.14f), {1, 1, 1, 0.6f},
               around(cx, cy, r));
    if (light) {
      // The layer is brightened before the shadow and sparkle are added, so those two keep their
      // own strength.
      layer.brighten(0.25f);
      glow(c, orb, {1, 1, 0.85f, 0.9f}, size * 0.08f);
    }
  }
  withShadow(c, layer, 0, 2, 2, 0.35f);
  if (light)
    sparkle(c, cx + r * 0.6f, cy - r * 0.62f, r * 0.34f, {1, 1, 1, 1});
  return c;
}

Canvas gem(const Params &p) {
  float size = p.num("size", 68);
  Canvas c{int(size), int(size)};
  // The "colour" parameter is a zero-based index into kGems here, not a colour value as it is in
  // the effects.
  drawGem(c, p.integer("colour") % 10, p.integer("highlight") != 0, size);
  return c;
}

// Rounded boulder with cracks and a carved down arrow: stones leave at the bottom row.
Canvas stone(const Params &p) {
  float size = p.num("size", 68);
  int frame = p.integer("frame", 1);
  Canvas c{int(size), int(size)};
  float cx = size / 2, cy = size / 2 + 1, r = size * 0.42f;
  std::vector<Pt> outline;
  for (int i = 0; i < 9; ++i) {
    float a = 2 * kPi * float(i) / 9 + 0.3f;
    // The lumps come from a fixed sine and not from the frame, so the rock keeps the same outline
    // throughout the animation and only the arrow changes. The radius factor stays between 0.76
    // and 0.96.
    float k = 0.86f + 0.1f * std::sin(float(i) * 2.7f);
    outline.push_back({cx + std::cos(a) * r * k, cy + std::sin(a) * r * k * 0.92f});
  }
  Sdf rock = grow(polygon(outline), r * 0.12f);
  Canvas layer(c.width(), c.height());
  Box box = around(cx, cy, r);
  litShape(layer, rock, box, hex(0x8d8a86), {r * 0.45f, 1.8f, 0.25f, 0.45f});
  layer.fill(
      rock,
      [&](float x, float y, float) {
        float n = fbm(x, y, 9, 11, 3);
        // Only noise above 0.55 darkens the rock, so the stains form separate patches and the rest
        // keeps its plain colour.
        return Colour{0.2f, 0.18f, 0.16f, std::max(0.0f, n - 0.55f) * 0.9f};
      },
      box);
  layer.fill(polyline({{cx - r * 0.55f, cy - r * 0.2f},
                       {cx - r * 0.3f, cy - r * 0.05f},
                       {cx - r * 0.35f, cy + r * 0.25f}},
                      1.4f),
             hex(0x4a4643), box);
  // The arrow pulses over the four frames.
  float pulse = 0.55f + 0.45f * std::sin(float(frame - 1) * kPi / 2);
  Sdf arrow = grow(polygon({{cx + r * 0.05f, cy + r * 0.55f},
                            {cx + r * 0.42f, cy + r * 0.05f},
                            {cx + r * 0.18f, cy + r * 0.05f},
                            {cx + r * 0.18f, cy - r * 0.5f},
                            {cx - r * 0.08f, cy - r * 0.5f},
                            {cx - r * 0.08f, cy + r * 0.05f},
                            {cx - r * 0.32f, cy + r * 0.05f}}),
                   0.8f);
  layer.fill(arrow, withAlpha(hex(0x3a3633), 0.8f), box);
  // The light arrow lies one pixel off the dark one, which leaves a thin dark edge showing on one
  // side as if the arrow were cut into the stone.
  layer.fill(moved(arrow, -1, -1), withAlpha(hex(0xffd36a), pulse), box);
  withShadow(c, layer, 0, 2, 2, 0.4f);
  return c;
}

// A nailed wooden crate; a spark rune on it pulses (two crates in a line strike).
Canvas wood(const Params &p) {
  float size = p.num("size", 68);
  int frame = p.integer("frame", 1);
  Canvas c{int(size), int(size)};
  float m = size * 0.1f;
  Box box{m, m, size - m, size - m};
  Canvas layer(c.width(), c.height());
  Sdf crate = roundBox(box.x0, box.y0, box.x1, box.y1, 5);
  litShape(layer, crate, box, hex(0xb97a43), {5, 1.8f, 0.15f, 0.3f});
  layer.fill(
      crate,
      [&](float x, float y, float) {
        // The sine over y gives bands about 7 pixels apart, and the noise bends them into wood
        // grain. The result is brought from -1..1 to 0..1 before it becomes an alpha of at most
        // 0.22.
        float grain = std::sin(y * 0.9f + fbm(x, y, 10, 5, 2) * 8) * 0.5f + 0.5f;
        return Colour{0.35f, 0.2f, 0.08f, grain * 0.22f};
      },
      box);
  float inset = size * 0.17f;
  // Cutting a smaller box out of the crate leaves the border boards. At size 68 they are about 5.8
  // pixels wide.
  Sdf frameBand = subtract(crate, roundBox(box.x0 + inset * 0.5f, box.y0 + inset * 0.5f,
                                           box.x1 - inset * 0.5f, box.y1 - inset * 0.5f, 3));
  layer.fill(frameBand, withAlpha(hex(0x7a4a22), 0.8f), box);
  // The brace runs from the lower left to the upper right, since y grows downwards. It is painted
  // after the border, so its ends cover the boards.
  layer.fill(segment({box.x0 + inset * 0.5f, box.y1 - inset * 0.5f},
                     {box.x1 - inset * 0.5f, box.y0 + inset * 0.5f}, size * 0.09f),
             hex(0x8a5a30), box);
  for (float nx : {box.x0 + 5, box.x1 - 5})
    for (float ny : {box.y0 + 5, box.y1 - 5})
      layer.fill(circle(nx, ny, 1.8f), hex(0x3b3b3b), box);
  // The absolute value makes the pulse repeat every four frames: 0.82, 1, 0.82 and 0.4 for frames
  // 1 to 4.
  float pulse = 0.4f + 0.6f * std::fabs(std::sin(float(frame) * kPi / 4));
  Sdf bolt = polygon({{size * 0.55f, size * 0.3f},
                      {size * 0.4f, size * 0.52f},
                      {size * 0.5f, size * 0.52f},
                      {size * 0.44f, size * 0.7f},
                      {size * 0.62f, size * 0.45f},
                      {size * 0.52f, size * 0.45f}});
  // The glow goes on the crate's layer and not on c, so it lights the wood behind the rune.
  glow(layer, bolt, withAlpha(hex(0xfff27a), 0.6f * pulse), 4);
  layer.fill(bolt, withAlpha(hex(0xfff6b0), 0.5f + 0.5f * pulse), box);
  withShadow(c, layer, 0, 2, 2, 0.4f);
  return c;
}

// Two crossed chains with a padlock, drawn over a gem.
Canvas chain(const Params &p) {
  float size = p.num("size", 68);
  Canvas c{int(size), int(size)};
  Canvas layer(c.width(), c.height());
  for (int dir = 0; dir < 2; ++dir) {
    for (int i = 0; i < 7; ++i) {
      // The half step centres the seven links along the diagonal, from 0.07 to 0.93 of the way.
      float t = (float(i) + 0.5f) / 7;
      // With dir 0 the chain falls from the upper left to the lower right. With dir 1 y is
      // mirrored, and that chain is drawn over the first.
      float x = size * (0.06f + 0.88f * t), y = dir ? size * (0.94f - 0.88f * t) : size * (0.06f + 0.88f * t);
      float angle = dir ? -45.0f : 45.0f;
      // A link is a rounded box with a slot cut out, and odd links are turned a further 90
      // degrees. Its measures are fixed in pixels, like the padlock's, so a different size changes
      // the spacing but not the links.
      Sdf link = rotated(subtract(roundBox(x - 7.5f, y - 4.6f, x + 7.5f, y + 4.6f, 4.6f),
                                  roundBox(x - 3.8f, y - 1.4f, x + 3.8f, y + 1.4f, 1.4f)),
                         x, y, angle + (i % 2 ? 90 : 0));
      litShape(layer, link, around(x, y, 9), hex(0xc4c8d0), {2.5f, 1.2f, 0.5f, 0.3f});
    }
  }
  float cx = size / 2, cy = size / 2 + 3;
  // The shackle comes before the lock's body, which covers its lower end.
  layer.stroke(roundBox(cx - 5, cy - 14, cx + 5, cy - 2, 5), 2.6f, hex(0x6d6f75));
  litShape(layer, roundBox(cx - 9, cy - 6, cx + 9, cy + 9, 3), {cx - 9, cy - 6, cx + 9, cy + 9},
           hex(0xd9a93a), {3, 1.2f, 0.5f, 0.3f});
  layer.fill(circle(cx, cy + 1, 2), hex(0x4a3410));
  layer.fill(roundBox(cx - 0.8f, cy + 1, cx + 0.8f, cy + 5.5f, 0.5f), hex(0x4a3410));
  withShadow(c, layer, 0, 2, 2, 0.45f);
  return c;
}

// A square block of grey masonry.
Canvas block(const Params &p) {
  float size = p.num("size", 68);
  Canvas c{int(size), int(size)};
  float m = size * 0.08f;
  Box box{m, m, size - m, size - m};
  Canvas layer(c.width(), c.height());
  litShape(layer, roundBox(box.x0, box.y0, box.x1, box.y1, 4), box, hex(0x7d7b78), {6, 1.6f, 0.1f, 0.4f});
  float rowH = (box.y1 - box.y0) / 3;
  for (int row = 1; row < 3; ++row)
    layer.fill(
        segment({box.x0 + 3, box.y0 + rowH * float(row)}, {box.x1 - 3, box.y0 + rowH * float(row)}, 1.5f),
        hex(0x4c4a48), box);
  for (int row = 0; row < 3; ++row) {
    // The upright joints sit at 0.66 of the width in rows 0 and 2 and at 0.33 in row 1, so they
    // are staggered like laid stone.
    float x = box.x0 + (row % 2 ? 0.33f : 0.66f) * (box.x1 - box.x0);
    layer.fill(segment({x, box.y0 + rowH * float(row) + 2}, {x, box.y0 + rowH * float(row + 1) - 2}, 1.5f),
               hex(0x4c4a48), box);
  }
  withShadow(c, layer, 0, 2, 2, 0.4f);
  return c;
}

// An empty cell: a dim recessed tile.
Canvas hole(const Params &p) {
  float size = p.num("size", 68);
  Canvas c{int(size), int(size)};
  Sdf tile = roundBox(4, 4, size - 4, size - 4, 10);
  c.fill(tile, [&](float, float, float d) {
    // rim is 1 at the tile's edge and 0 from six pixels inwards. The alpha therefore goes from 0.8
    // at the edge to 0.55 in the middle.
    float rim = std::clamp(1 + d / 6, 0.0f, 1.0f);
    return Colour{0.05f, 0.04f, 0.08f, 0.55f + 0.25f * rim};
  });
  c.stroke(tile, 1.5f, {1, 1, 1, 0.15f});
  return c;
}

// The treasure gem: a small chest.
Canvas treasure(const Params &p) {
  float size = p.num("size", 68);
  Canvas c{int(size), int(size)};
  Canvas layer(c.width(), c.height());
  Box body{size * 0.14f, size * 0.42f, size * 0.86f, size * 0.84f};
  // The lid reaches down to 0.46 of the size and the body starts at 0.42. Drawing the lid second
  // hides the body's upper edge.
  Box lid{size * 0.14f, size * 0.2f, size * 0.86f, size * 0.46f};
  litShape(layer, roundBox(body.x0, body.y0, body.x1, body.y1, 4), body, hex(0xa8612e),
           {4, 1.6f, 0.2f, 0.3f});
  litShape(layer, roundBox(lid.x0, lid.y0, lid.x1, lid.y1, 9), lid, hex(0xc0763a), {5, 1.6f, 0.4f, 0.3f});
  // The metal bands run over lid and body together, so they have to follow both. The lock then
  // sits on top of the seam.
  for (float x : {size * 0.3f, size * 0.7f})
    layer.fill(roundBox(x - 3, lid.y0 + 1, x + 3, body.y1 - 1, 1), hex(0xf2c14e));
  litShape(layer, roundBox(size * 0.43f, size * 0.38f, size * 0.57f, size * 0.56f, 2),
           {size * 0.43f, size * 0.38f, size * 0.57f, size * 0.56f}, hex(0xf5c542), {2, 1, 0.5f, 0.2f});
  withShadow(c, layer, 0, 2, 2, 0.4f);
  sparkle(c, size * 0.78f, size * 0.22f, size * 0.12f, {1, 1, 0.8f, 1});
  return c;
}

// A round bomb with a fuse; variant 2 is lit.
Canvas bomb(const Params &p) {
  float size = p.num("size", 68);
  bool lit = p.integer("variant", 1) == 2;
  Canvas c{int(size), int(size)};
  Canvas layer(c.width(), c.height());
  // The ball sits left of and below the middle to leave room for the fuse, whose end lies at about
  // 0.9 of the width and 0.11 of the height.
  float cx = size * 0.48f, cy = size * 0.56f, r = size * 0.32f;
  litShape(layer, circle(cx, cy, r), around(cx, cy, r), lit ? hex(0x8a2a2a) : hex(0x34343c),
           {r * 0.4f, 1.6f, 0.55f, 0.3f});
  layer.fill(roundBox(cx + r * 0.35f, cy - r * 1.15f, cx + r * 0.85f, cy - r * 0.7f, 2), hex(0x6a6a70));
  layer.fill(polyline(curve({cx + r * 0.6f, cy - r * 1.1f}, {cx + r * 0.9f, cy - r * 1.6f},
                            {cx + r * 1.3f, cy - r * 1.4f}),
                      2.2f),
             hex(0xc9a46a));
  withShadow(c, layer, 0, 2, 2, 0.4f);
  // The spark uses the same point as the end of the fuse curve above, so the two have to be
  // changed together.
  sparkle(c, cx + r * 1.3f, cy - r * 1.4f, size * (lit ? 0.16f : 0.1f), lit ? hex(0xffd040) : hex(0xffa030));
  return c;
}

} // namespace

// Turns a one-letter piece code into a picture by filling a Params and calling the painter that a
// recipe would use. Values that aren't set, such as frame or highlight, take the painter's
// defaults.
Canvas drawPiece(char kind, float size) {
  Params p;
  p.set("size", std::to_string(size));
  if (kind >= '1' && kind <= '7') {
    // Codes count from '1' but gem counts from 0, so the character before is passed: '1' becomes
    // "0" and '7' becomes "6".
    p.set("colour", std::string(1, char(kind - 1)));
    return gem(p);
  }
  switch (kind) {
  case 'R':
    p.set("kind", "four");
    return special(p);
  case 'F':
    p.set("kind", "five");
    return special(p);
  case 'S':
    return stone(p);
  case 'W':
    return wood(p);
  case 'C': {
    // A chained piece is a star gem, index 2, with the chain drawn over it. The same Params serves
    // both, as chain reads nothing but the size.
    p.set("colour", "2");
    Canvas c = gem(p);
    c.draw(chain(p), 0, 0);
    return c;
  }
  case 'a':
    return enemyPicture("shadow", size);
  case 'b':
    return enemyPicture("sand", size);
  case 'c':
    return enemyPicture("rock", size);
  case 'd':
    return enemyPicture("imp", size);
  default:
    // Any code without a case ends here, 'e' among them, so a mistyped letter shows up as this
    // enemy and not as an error.
    return enemyPicture("shield", size);
  }
}

// The names here share r.pictures with the effects and the scenes, so a new key must differ from
// theirs as well.
void addGemRecipes(Recipes &r) {
  r.pictures["gem"] = gem;
  r.pictures["special"] = special;
  r.pictures["stone"] = stone;
  r.pictures["wood"] = wood;
  r.pictures["chain"] = chain;
  r.pictures["block"] = block;
  r.pictures["hole"] = hole;
  r.pictures["treasure"] = treasure;
  r.pictures["bomb"] = bomb;
}

} // namespace artgen
