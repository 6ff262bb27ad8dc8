// Large pictures: landscapes for the backgrounds and the thirteen maps, logos, the board,
// the screens with fixed layouts (beast page, career), tutorial and help pages.
#include "tools/artgen/Paint.h"
#include "tools/artgen/Recipes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace artgen {

namespace {

// A landscape's palette from the sky down to the foreground, with the keyword of what stands on
// its hills. Colours are 0xRRGGBB. The rows of kThemes fill the fields by position, so their order
// matters.
struct Theme {
  uint32_t skyTop, skyBottom, far, mid, near, ground;
  // Compared as text in feature and landscapeInto. A word without a branch in feature, such as
  // "clouds", puts nothing on the hills.
  const char
      *feature; // trees, pines, palms, dunes, lava, snow, reeds, rocks, clouds, pillars, crystals, towers
  // Night replaces the sun and clouds with stars and a moon.
  bool night;
};

const std::map<std::string, Theme> kThemes = {
    {"mountain", {0x6fb8f0, 0xd8f0ff, 0x9fb8d8, 0x6a9a7a, 0x4a8a4a, 0x3e7a3a, "pines", false}},
    {"plain", {0x7ec8f0, 0xeaf8ff, 0xb0d8a0, 0x88c060, 0x62a848, 0x559a3c, "trees", false}},
    {"coast", {0x5ab0f0, 0xe8f8ff, 0x8ac8e8, 0x3aa0d0, 0xf0d8a0, 0xe8c888, "palms", false}},
    {"desert", {0xf0b060, 0xfff0c8, 0xe8c890, 0xe0b070, 0xd89a50, 0xd09048, "dunes", false}},
    {"volcano", {0x4a2030, 0xe07040, 0x6a3a3a, 0x4a2a2a, 0x3a2020, 0x2a1818, "lava", false}},
    {"forest", {0x6ab0d8, 0xd0f0e0, 0x6a9a6a, 0x3e7a4a, 0x2e6a3a, 0x2a5a2a, "trees", false}},
    {"snow", {0x8ab8e8, 0xf0f8ff, 0xd0e0f0, 0xe8f0f8, 0xf8fcff, 0xe0ecf8, "snow", false}},
    {"swamp", {0x5a7a6a, 0xc8d8b0, 0x6a8a5a, 0x4a6a3a, 0x3a5a30, 0x34502a, "reeds", false}},
    {"canyon", {0xe89a50, 0xffe0b0, 0xc8704a, 0xb05a38, 0x9a4a30, 0x8a4028, "rocks", false}},
    {"sky", {0x4a90e8, 0xe0f0ff, 0xffffff, 0xe8f4ff, 0x8ac870, 0x6aa858, "clouds", false}},
    {"ruins", {0x8aa0b8, 0xe8e0d0, 0xa8a090, 0x8a8270, 0x6a7a50, 0x5a6a40, "pillars", false}},
    {"cave", {0x1a1a3a, 0x3a3a6a, 0x2a2a50, 0x3a3060, 0x2a2448, 0x201c38, "crystals", true}},
    {"castle", {0x2a1a40, 0x8a4a6a, 0x4a3050, 0x3a2440, 0x2a1a30, 0x201428, "towers", true}},
};

// An unknown name falls back to "plain", so that entry has to stay in the table. The reference
// points into the constant map and remains valid while the program runs.
const Theme &themeOf(const std::string &name) {
  auto it = kThemes.find(name);
  return it == kThemes.end() ? kThemes.at("plain") : it->second;
}

// Height of a rolling ridge line at x (pixels from the top).
float ridge(float x, float base, float amplitude, float scale, int seed) {
  // Noise in 0..1 is centred and doubled, so the line stays within amplitude of base. The minus
  // sign makes high noise a high hill, because y grows downwards.
  return base - amplitude * (fbm(x, 0, scale, seed, 4) - 0.5f) * 2;
}

// Draws one item standing on groundY, with s as its unit of length: a pine is about 2.5s tall and
// a tree about 2.1s. The seed matters to the crystals alone, where it picks the colour.
void feature(Canvas &c, const Theme &t, float x, float groundY, float s, int seed) {
  std::string f = t.feature;
  Colour near = hex(t.near);
  // Most fills below are confined to this box, which reaches 2s to either side, 3s up and s below
  // the ground.
  Box box{x - s * 2, groundY - s * 3, x + s * 2, groundY + s};
  if (f == "pines" || f == "snow") {
    Colour leaf = f == "snow" ? hex(0x4a7a6a) : darken(near, 0.25f);
    for (int i = 0; i < 3; ++i) {
      // The tiers are drawn from the bottom up, so a higher one covers the top of the one below.
      // Their half width shrinks from 0.75s to 0.39s.
      float y = groundY - s * (0.6f + 0.65f * float(i));
      float hw = s * (0.75f - 0.18f * float(i));
      c.fill(polygon({{x - hw, y + s * 0.35f}, {x + hw, y + s * 0.35f}, {x, y - s * 0.6f}}), leaf, box);
      if (f == "snow")
        c.fill(polygon({{x - hw * 0.4f, y - s * 0.2f}, {x + hw * 0.4f, y - s * 0.2f}, {x, y - s * 0.6f}}),
               hex(0xf8fcff), box);
    }
    c.fill(roundBox(x - s * 0.1f, groundY - s * 0.3f, x + s * 0.1f, groundY, 1), hex(0x5a3a22), box);
  } else if (f == "trees") {
    c.fill(roundBox(x - s * 0.12f, groundY - s * 1.0f, x + s * 0.12f, groundY, 2), hex(0x6a4426), box);
    // The three circles are joined before shading, so the crown is lit as one body without seams.
    // The cactus is handled the same way.
    litShape(c,
             unite(circle(x, groundY - s * 1.5f, s * 0.62f),
                   unite(circle(x - s * 0.45f, groundY - s * 1.1f, s * 0.45f),
                         circle(x + s * 0.45f, groundY - s * 1.15f, s * 0.48f))),
             box, lighten(near, 0.05f), {s * 0.3f, 0.5f, 0.15f, 0.35f});
  } else if (f == "palms") {
    c.fill(
        polyline(curve({x, groundY}, {x + s * 0.3f, groundY - s * 1.2f}, {x + s * 0.15f, groundY - s * 2.2f}),
                 s * 0.14f),
        hex(0x8a6a3a), box);
    for (int i = 0; i < 5; ++i) {
      // The five angles run from 1.1 to 1.9 pi, where the sine is negative and so points up. The
      // curve's middle is raised by 0.3s and its end lowered by as much, which makes the fronds
      // droop.
      float a = kPi * (1.1f + 0.2f * float(i));
      Pt top{x + s * 0.15f, groundY - s * 2.2f};
      c.fill(polyline(curve(top, {top.x + std::cos(a) * s * 0.6f, top.y + std::sin(a) * s * 0.5f - s * 0.3f},
                            {top.x + std::cos(a) * s * 1.1f, top.y + std::sin(a) * s * 0.4f + s * 0.3f}),
                      s * 0.16f),
             hex(0x3e9b4f), box);
    }
  } else if (f == "reeds") {
    // The stalks stand 0.15s apart at the foot and 0.4s apart at the tip, so the clump fans out.
    for (int i = -2; i <= 2; ++i)
      c.fill(polyline(curve({x + float(i) * s * 0.15f, groundY}, {x + float(i) * s * 0.25f, groundY - s},
                            {x + float(i) * s * 0.4f, groundY - s * 1.6f}),
                      s * 0.06f),
             hex(0x5a7a3a), box);
  } else if (f == "dunes") {
    Colour cactus = hex(0x5a9a4a);
    Sdf trunk = roundBox(x - s * 0.16f, groundY - s * 1.6f, x + s * 0.16f, groundY, s * 0.16f);
    Sdf left =
        unite(roundBox(x - s * 0.55f, groundY - s * 0.9f, x - s * 0.1f, groundY - s * 0.68f, s * 0.11f),
              roundBox(x - s * 0.55f, groundY - s * 1.3f, x - s * 0.33f, groundY - s * 0.7f, s * 0.11f));
    Sdf right =
        unite(roundBox(x + s * 0.1f, groundY - s * 1.1f, x + s * 0.5f, groundY - s * 0.88f, s * 0.11f),
              roundBox(x + s * 0.28f, groundY - s * 1.45f, x + s * 0.5f, groundY - s * 0.9f, s * 0.11f));
    litShape(c, unite(trunk, unite(left, right)), box, cactus, {s * 0.1f, 0.8f, 0.2f, 0.3f});
  } else if (f == "rocks") {
    litShape(c, ellipse(x, groundY - s * 0.3f, s * 0.7f, s * 0.45f), box, darken(near, 0.1f),
             {s * 0.2f, 0.5f, 0.1f, 0.3f});
  } else if (f == "pillars") {
    litShape(c, roundBox(x - s * 0.25f, groundY - s * 2.2f, x + s * 0.25f, groundY, 2), box, hex(0xc8c0b0),
             {s * 0.1f, 1, 0.1f, 0.3f});
    c.fill(roundBox(x - s * 0.35f, groundY - s * 2.3f, x + s * 0.35f, groundY - s * 2.1f, 2), hex(0xd8d0c0),
           box);
  } else if (f == "crystals") {
    // The callers raise the seed by an odd step, 1 or 3, for each item, so neighbouring crystals
    // alternate between the two colours.
    Colour col = (seed % 2) ? hex(0x7ae0ff) : hex(0xc080ff);
    glow(c, polygon({{x - s * 0.2f, groundY}, {x, groundY - s * 1.4f}, {x + s * 0.2f, groundY}}),
         withAlpha(col, 0.5f), s * 0.4f);
    litShape(c,
             polygon({{x - s * 0.22f, groundY},
                      {x - s * 0.1f, groundY - s * 1.2f},
                      {x, groundY - s * 1.45f},
                      {x + s * 0.12f, groundY - s * 1.2f},
                      {x + s * 0.22f, groundY}}),
             box, col, {s * 0.08f, 1, 0.5f, 0.2f});
  } else if (f == "towers") {
    c.fill(roundBox(x - s * 0.3f, groundY - s * 2.4f, x + s * 0.3f, groundY, 0), hex(0x1a1020), box);
    c.fill(polygon({{x - s * 0.42f, groundY - s * 2.4f},
                    {x + s * 0.42f, groundY - s * 2.4f},
                    {x, groundY - s * 3.1f}}),
           hex(0x1a1020), box);
    c.fill(roundBox(x - s * 0.06f, groundY - s * 1.9f, x + s * 0.06f, groundY - s * 1.7f, 1), hex(0xffd060),
           box);
  } else if (f == "lava") {
    c.fill(ellipse(x, groundY - s * 0.1f, s * 0.8f, s * 0.15f), hex(0xff7a20), box);
  }
}

// Paints from back to front: sky, lights, volcano, three ridges with their items, and a ground
// strip. Later layers hide the feet of earlier ones, so the order is part of the picture. The same
// seed and size place everything the same way.
void landscapeInto(Canvas &c, const Theme &t, int seed) {
  float w = float(c.width()), h = float(c.height());
  c.verticalGradient(hex(t.skyTop), hex(t.skyBottom), 0, h * 0.62f);
  std::string f = t.feature;
  if (t.night) {
    for (int i = 0; i < 90; ++i) {
      // Single-octave noise at widely spaced points serves as a random number. A second seed for y
      // keeps the stars from lining up, and the factor 0.5 holds them in the upper half.
      float x = fbm(float(i) * 37, 3, 1, seed, 1) * w, y = fbm(float(i) * 53, 9, 1, seed + 1, 1) * h * 0.5f;
      c.fill(circle(x, y, 0.6f + float(i % 3) * 0.4f), {1, 1, 0.9f, 0.5f + 0.15f * float(i % 3)},
             around(x, y, 3));
    }
    c.fill(circle(w * 0.8f, h * 0.16f, h * 0.06f), hex(0xfff4d0), around(w * 0.8f, h * 0.16f, h * 0.07f));
  } else {
    // The halo comes first so that the sun's disc stays sharp over it.
    glow(c, circle(w * 0.82f, h * 0.15f, h * 0.05f), {1, 1, 0.85f, 0.55f}, h * 0.14f);
    c.fill(circle(w * 0.82f, h * 0.15f, h * 0.055f), hex(0xfffbe0), around(w * 0.82f, h * 0.15f, h * 0.06f));
    for (int i = 0; i < 5; ++i) {
      float x = w * (0.1f + 0.2f * float(i)) + fbm(float(i) * 17, 1, 1, seed, 1) * 60,
            y = h * (0.1f + 0.06f * float(i % 3));
      Canvas cloud{c.width(), c.height()};
      for (int k = 0; k < 4; ++k)
        cloud.fill(ellipse(x + float(k) * 26 - 40, y + (k % 2 ? -8.0f : 4.0f), 34, 20), {1, 1, 1, 0.85f},
                   around(x, y, 110));
      c.draw(cloud, 0, 0);
    }
  }
  // Far, middle and near hills; the volcano gets a cone.
  if (f == "lava") {
    float cx = w * 0.5f;
    // The cone's foot at 0.62h lies behind the hills painted next, which hide its straight base.
    c.fill(polygon({{cx - w * 0.35f, h * 0.62f},
                    {cx - w * 0.05f, h * 0.2f},
                    {cx + w * 0.05f, h * 0.2f},
                    {cx + w * 0.35f, h * 0.62f}}),
           hex(t.far));
    glow(c, ellipse(cx, h * 0.2f, w * 0.05f, h * 0.02f), {1, 0.5f, 0.1f, 0.8f}, h * 0.12f);
  }
  struct Layer {
    float base, amp, scale;
    uint32_t colour;
  };
  // Base and amplitude are shares of the height, so for h = 615 the far ridge moves around y = 307
  // by up to 86 pixels. Nearer ridges lie lower and vary less.
  const Layer layers[3] = {{h * 0.5f, h * 0.14f, 260, t.far},
                           {h * 0.62f, h * 0.08f, 180, t.mid},
                           {h * 0.76f, h * 0.05f, 140, t.near}};
  for (int i = 0; i < 3; ++i) {
    const Layer &L = layers[i];
    Colour col = hex(L.colour);
    // The ridge depends on x alone: one height a column.
    std::vector<float> top(size_t(c.width()) + 1);
    for (size_t x = 0; x < top.size(); ++x)
      top[x] = ridge(float(x), L.base, L.amp, L.scale, seed + i * 7);
    auto height = [&](float x) {
      float fx = std::clamp(x, 0.0f, float(c.width())), t = fx - std::floor(fx);
      // Stops k at the last but one entry so that top[k + 1] exists. At x = 1024 in a picture 1024
      // wide the table has 1025 entries and k becomes 1023.
      size_t k = std::min(size_t(fx), top.size() - 2);
      return top[k] + (top[k + 1] - top[k]) * t;
    };
    // The value is negative below the ridge line, which counts as inside, so everything from the
    // hill's edge to the bottom is filled.
    c.fill([&](float x, float y) { return height(x) - y; },
           [&](float x, float y, float) {
             float shade = fbm(x, y, 60, seed + i, 3);
             // The first term runs from 0 at the ridge's highest possible point to 1 at the bottom
             // of the picture, so hills darken downwards. The noise shifts it by up to 0.1 either
             // way.
             return mix(lighten(col, 0.08f), darken(col, 0.18f),
                        (y - L.base + L.amp) / (h - L.base + L.amp) + (shade - 0.5f) * 0.2f);
           });
    // These items are placed while the middle ridge is on top, before the near ridge is painted,
    // so that one can cover their feet.
    if (i == 1 && f != "lava" && f != "clouds")
      for (int k = 0; k < 14; ++k) {
        // Each item gets one fourteenth of the width and a random place within it, which keeps the
        // row irregular without bunching.
        float x = w * (float(k) + fbm(float(k) * 11, 2, 1, seed, 1)) / 14;
        // The ridge is called with the same arguments as for the filled hill, so the item stands
        // on the visible line. The extra 6 pixels sink its foot into the ground.
        feature(c, t, x, ridge(x, L.base, L.amp, L.scale, seed + i * 7) + 6, h * 0.03f, seed + k);
      }
  }
  for (int k = 0; k < 7; ++k) {
    float x = w * (float(k) + 0.3f + 0.4f * fbm(float(k) * 29, 5, 1, seed, 1)) / 7;
    // seed + 14 is seed + i * 7 for i = 2, the near ridge. If the seeds of the ridges change, this
    // one has to change too, or the items will float or sink.
    feature(c, t, x, ridge(x, layers[2].base, layers[2].amp, layers[2].scale, seed + 14) + 10, h * 0.055f,
            seed + k * 3);
  }
  // The ground strip fills the lowest tenth and fades to a darker tone at the bottom edge.
  c.fill([&](float, float y) { return h * 0.9f - y; },
         [&](float, float y, float) {
           return mix(hex(t.ground), darken(hex(t.ground), 0.3f), (y - h * 0.9f) / (h * 0.1f));
         });
}

void vignette(Canvas &c, float strength) {
  float w = float(c.width()), h = float(c.height());
  // A constant -1 counts as inside everywhere, so the fill covers the whole picture. landscape and
  // logo use the same trick for dimming.
  c.fill([](float, float) { return -1.0f; },
         [&](float x, float y, float) {
           // d is 0 in the centre, 0.83 at the middle of a side and about 1.18 in a corner.
           // Darkening starts at 0.55, so a strength of 0.55 gives an alpha of about 0.16 at the
           // sides and 0.35 in the corners.
           float d = std::hypot((x - w / 2) / (w * 0.6f), (y - h / 2) / (h * 0.6f));
           return Colour{0.05f, 0.02f, 0.0f, strength * std::clamp(d - 0.55f, 0.0f, 1.0f)};
         });
}

// Blur, dimming and vignette are applied in this order to the finished scene, and the title comes
// last so that it stays sharp and bright. Blur, dimming and title happen when their parameter is
// present, while the vignette has a default strength.
Canvas landscape(const Params &p) {
  Canvas c{int(p.num("w", 1024)), int(p.num("h", 615))};
  landscapeInto(c, themeOf(p.str("theme", "plain")), p.integer("seed", 3));
  if (p.has("blur"))
    c.blur(p.num("blur"));
  if (p.has("dim"))
    c.fill([](float, float) { return -1.0f; }, withAlpha(hex(0x10081a), p.num("dim")));
  vignette(c, p.num("vignette", 0.55f));
  if (p.has("title")) {
    Canvas::TextStyle s = titleStyle(p.num("size", 40), hex(0xfff1c8));
    s.outline = hex(0x6a3a1e);
    c.text(p.str("title"), c.width() / 2.0f, p.num("title_y", 40), s);
  }
  return c;
}

// Logos: a full screen with an emblem and a name.
Canvas logo(const Params &p) {
  float w = p.num("w", 1024), h = p.num("h", 615);
  Canvas c{int(w), int(h)};
  std::string style = p.str("style", "studio");
  // "title" puts the name over a landscape with a fixed seed. Any other style gives the plain
  // gradient with the emblem.
  if (style == "title") {
    landscapeInto(c, themeOf("mountain"), 8);
    // A dark veil over the whole landscape makes the light lettering stand out.
    c.fill([](float, float) { return -1.0f; }, withAlpha(hex(0x1a0c20), 0.25f));
    Canvas::TextStyle s = titleStyle(h * 0.2f, hex(0xfff6d0));
    s.bottom = hex(0xf5b830);
    s.outline = hex(0x5a2a10);
    s.outlineWidth = h * 0.014f;
    glow(c, ellipse(w / 2, h * 0.42f, w * 0.3f, h * 0.12f), {1, 0.9f, 0.5f, 0.5f}, h * 0.1f);
    c.text(p.str("text", "Tavrin"), w / 2, h * 0.42f, s);
    Canvas::TextStyle sub = titleStyle(h * 0.06f, hex(0xffffff));
    c.text(p.str("subtitle", "宝石奇旅"), w / 2, h * 0.6f, sub);
  } else {
    c.verticalGradient(p.colour("top", hex(0xfffaf0)), p.colour("bottom", hex(0xf0e4cc)), 0, h);
    float cx = w / 2, cy = h * 0.42f, r = h * 0.14f;
    // The emblem has a layer to itself so that its shadow follows the hexagon and star together
    // and not the background.
    Canvas layer{int(w), int(h)};
    litShape(layer, polygon(regular(cx, cy, r, 6, 30)), around(cx, cy, r), p.colour("colour", hex(0x3f8fe8)),
             {r * 0.3f, 2, 0.5f, 0.3f});
    fivePointStar(layer, cx, cy, r * 0.55f, hex(0xffd23a));
    withShadow(c, layer, 0, 4, 5, 0.35f);
    Canvas::TextStyle s = titleStyle(h * 0.08f, p.colour("ink", hex(0x3b2314)));
    s.outlineWidth = 0;
    s.shadow = {0, 0, 0, 0.15f};
    c.text(p.str("text", "Tavrin Games"), w / 2, h * 0.68f, s);
  }
  return c;
}

// The board under the gems: 7 × 7 cells of 71 px whose lower left corner lies 27.5 px right
// of and 18.5 px above the picture's lower left corner.
Canvas board(const Params &) {
  // The numbers depend on one another: 7 cells of 71 are 497, and 497 + 2 * 27.5 = 552 and 497 + 2
  // * 18.5 = 534. The grid is thus centred, and a new pitch needs new margins or a new size.
  float w = 552, h = 534, pitch = 71, left = 27.5f, bottom = 18.5f;
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  Sdf outer = roundBox(4, 4, w - 4, h - 6, 26);
  litShape(layer, outer, {0, 0, w, h}, hex(0x8a5a34), {12, 2, 0.15f, 0.3f});
  // Converts the margin measured from below into a y from above: 534 - 18.5 - 497 = 18.5.
  float top = h - bottom - 7 * pitch;
  Sdf well = roundBox(left - 4, top - 4, left + 7 * pitch + 4, top + 7 * pitch + 4, 14);
  layer.fill(well, hex(0x2a1a30, 0.86f));
  for (int col = 0; col < 7; ++col)
    for (int row = 0; row < 7; ++row) {
      float x = left + pitch * float(col), y = top + pitch * float(row);
      Colour cell = (col + row) % 2 ? hex(0x4a3a5a, 0.75f) : hex(0x3a2c4a, 0.75f);
      // A tile is inset by 2 pixels on every side, so neighbours are 4 pixels apart and the well
      // shows through as grid lines.
      layer.fill(roundBox(x + 2, y + 2, x + pitch - 2, y + pitch - 2, 8), cell, {x, y, x + pitch, y + pitch});
    }
  // The gold rim is drawn after the cells so that none of them can cover it.
  layer.stroke(well, 3, hex(0xd9a93a));
  withShadow(c, layer, 0, 5, 6, 0.5f);
  return c;
}

// Diagrams of the tutorial pages, by the keyword of the page: a patch of board (three rows
// of five, pieces as drawPiece names them, '.' empty) with a move or a tap, or a row of
// tokens ("piece:S", "icon:coin", "text:30", "red:-4", "arrow", "bar:0.6", "stars:0.7",
// "gauge", "portrait:CH01", "reload").
struct Diagram {
  // Three strings of five characters. The tutorial page reads them by index without checking, so
  // shorter rows must not be entered.
  std::vector<std::string> grid;
  int fromC = -1, fromR = -1, toC = -1, toR = -1; // arrow between cells
  int tapC = -1, tapR = -1;                       // a finger on a cell
  int strikeRow = -1;                             // lightning along a row
  std::string tokens;
};

Diagram still(std::vector<std::string> g) {
  Diagram d;
  d.grid = std::move(g);
  return d;
}
// Adds an arrow from one cell to another, column before row. The two cells must differ, because
// the arrow's direction is divided by its length.
Diagram move(std::vector<std::string> g, int fc, int fr, int tc, int tr) {
  Diagram d = still(std::move(g));
  d.fromC = fc, d.fromR = fr, d.toC = tc, d.toR = tr;
  return d;
}
Diagram tap(std::vector<std::string> g, int c, int r) {
  Diagram d = still(std::move(g));
  d.tapC = c, d.tapR = r;
  return d;
}
// Marks a whole row, so it needs no column.
Diagram strike(std::vector<std::string> g, int row) {
  Diagram d = still(std::move(g));
  d.strikeRow = row;
  return d;
}
Diagram row(std::string tokens) {
  Diagram d;
  d.tokens = std::move(tokens);
  return d;
}

// The boards show the moment before the move, and the arrow has to lead to a real match. In
// "swap-match3" the 1 in column 2 of the top row drops into 11234 and makes 11134, three in a row;
// "line5-fivestar" turns 11211 into 11111.
const std::map<std::string, Diagram> kDiagrams = {
    {"swap-match3", move({"45132", "11234", "23451"}, 2, 0, 2, 1)},
    {"goal-panel", row("piece:1|text:×10|piece:S|text:×3")},
    {"step-bonus", row("text:{steps} 5|arrow|text:+10000")},
    {"line4-fourstar", move({"45132", "11214", "23451"}, 2, 0, 2, 1)},
    {"tap-fourstar", tap({"23145", "51R34", "42513"}, 2, 1)},
    {"weapon-aim", row("portrait:CH01|arrow|icon:gun|arrow|piece:3")},
    {"weapon-reload", row("icon:bullet|text:×0|arrow|reload|arrow|icon:bullet|text:×3")},
    {"time-bar", row("icon:clock|bar:0.6")},
    {"score-stars", row("stars:0.7")},
    {"reiki-gauge", row("gauge|arrow|icon:clock|text:15{seconds}")},
    {"quest-box", row("icon:star|icon:star|icon:star|arrow|icon:chest-open|icon:badge")},
    {"map-unlock", row("icon:badge|text:×3|arrow|icon:map")},
    {"line5-fivestar", move({"45132", "11211", "23451"}, 2, 0, 2, 1)},
    {"fivestar-swap", move({"34353", "2F345", "53434"}, 1, 1, 2, 1)},
    {"stone", still({"23121", "21S12", "31232"})},
    {"stone-bottom", move({"21S12", "13213", "32121"}, 2, 0, 2, 2)},
    {"limit-goal", row("piece:S|red:-4|icon:attention")},
    {"limit-fail", row("piece:S|red:4/4|arrow|red:{lost}")},
    {"wood", still({"23121", "2W312", "31232"})},
    {"wood-strike", strike({"23121", "W213W", "31232"}, 1)},
    {"chain", still({"23121", "21C12", "31232"})},
    {"chain-break", tap({"23121", "2RC12", "31232"}, 1, 1)},
    {"buy-steps", row("icon:coin|text:30|arrow|text:+5{moves}")},
    {"buy-countdown", row("text:05|arrow|text:00|arrow|red:{over}")},
    {"enemy24", still({"23121", "21b12", "31232"})},
    {"enemy24-hit", move({"25b43", "11314", "42153"}, 2, 2, 2, 1)},
    {"enemy26", still({"2d121", "21d12", "312d2"})},
    {"enemy26-hit", move({"25d43", "11314", "42153"}, 2, 2, 2, 1)},
    {"enemy25", still({"23121", "21c12", "31232"})},
    {"enemy25-hit", move({"25c43", "11314", "42153"}, 2, 2, 2, 1)},
    {"enemy27", still({"23121", "21e12", "31232"})},
    {"enemy27-hit", move({"25e43", "11314", "42153"}, 2, 2, 2, 1)},
    {"enemy23", still({"23121", "21a12", "31232"})},
    {"enemy23-hit", move({"25a43", "11314", "42153"}, 2, 2, 2, 1)},
};

// The words of the diagrams, in each language ("lang", set on a language's pictures): the
// {name} of a token stands for its word.
const std::map<std::string, std::map<std::string, std::string>> kDiagramWords = {
    {"zh", {{"steps", "步数"}, {"seconds", "秒"}, {"lost", "失败"}, {"moves", "步"}, {"over", "结束"}}},
    {"en", {{"steps", "Moves"}, {"seconds", " s"}, {"lost", "Lost"}, {"moves", " moves"}, {"over", "Over"}}},
};

// Replaces each {name} with its word and treats an unknown language as "zh". For "en",
// "text:+5{moves}" becomes "text:+5 moves". A name without a word stays in the text as written.
std::string withWords(std::string tokens, const std::string &language) {
  auto words = kDiagramWords.find(language);
  if (words == kDiagramWords.end())
    words = kDiagramWords.find("zh");
  // The search starts from the beginning after each replacement, so a word must not contain its
  // own {name}, or the loop wouldn't end. A '|' in a word would later split the token.
  for (const auto &[name, word] : words->second)
    for (size_t at; (at = tokens.find("{" + name + "}")) != std::string::npos;)
      tokens.replace(at, name.size() + 2, word);
  return tokens;
}

// Draws one token as a canvas of its own. Widths and heights differ by kind, so the caller has to
// ask the result for its size. An unknown kind yields an undrawn square of one unit, which shows
// as a gap.
Canvas token(const std::string &t, float unit) {
  size_t colon = t.find(':');
  // Splits at the first colon, so an argument may itself contain colons. Without a colon the whole
  // token is the kind and the argument is empty.
  std::string kind = t.substr(0, colon), arg = colon == std::string::npos ? "" : t.substr(colon + 1);
  if (kind == "piece")
    return drawPiece(arg.empty() ? '1' : arg[0], unit);
  if (kind == "text" || kind == "red") {
    Canvas::TextStyle s = titleStyle(unit * 0.55f, kind == "red" ? hex(0xe8453c) : hex(0xfff1c8));
    s.outline = kind == "red" ? hex(0x5a1010) : hex(0x6a3a1e);
    auto [w, h] = Canvas::measure(arg, s.size, true);
    // The text is measured first so that the canvas fits it, with 16 spare pixels for the outline.
    Canvas c{int(w + 16), int(unit)};
    c.text(arg, c.width() / 2.0f, unit / 2, s);
    return c;
  }
  if (kind == "portrait")
    return portraitPicture(arg, unit * 1.3f, unit * 1.4f);
  Canvas c{int(unit), int(unit)};
  if (kind == "icon" || kind == "reload") {
    drawIcon(c, kind == "reload" ? "bullet" : arg, unit / 2, unit / 2, unit * 0.85f);
    // The reload sign is the bullet icon with a small plus in its upper right corner.
    if (kind == "reload")
      drawIcon(c, "plus", unit * 0.78f, unit * 0.22f, unit * 0.45f);
  } else if (kind == "arrow") {
    drawIcon(c, "right", unit / 2, unit / 2, unit * 0.7f);
  } else if (kind == "gauge") {
    Canvas g{int(unit * 0.5f), int(unit * 1.4f)};
    Sdf tube = roundBox(2, 2, unit * 0.5f - 2, unit * 1.4f - 2, unit * 0.2f);
    g.fill(tube, hex(0x2a1a30, 0.85f));
    // Cutting the liquid to the tube keeps its round lower end. The level lies at 0.3 of a unit in
    // a tube 1.4 units high, so the gauge looks nearly full.
    g.fill(intersect(tube, roundBox(0, unit * 0.3f, unit, unit * 2, 0)), hex(0x4fd6d8));
    g.stroke(tube, 2.5f, hex(0xd9a93a));
    return g;
  } else if (kind == "bar" || kind == "stars") {
    // Text that isn't a number gives 0 and so an empty bar. The value is meant to lie in 0..1.
    float fraction = std::strtof(arg.c_str(), nullptr);
    Canvas b{int(unit * 4.2f), int(unit)};
    float y0 = unit * 0.4f, y1 = unit * 0.7f;
    Sdf trough = roundBox(4, y0, unit * 4.2f - 4, y1, (y1 - y0) / 2);
    b.fill(trough, hex(0x2a1a30, 0.85f));
    // The bar is filled from its left end, 4 pixels in. With unit 64 and 0.6 it reaches 4 + 260.8
    // * 0.6, about 160, and the intersection keeps the round end of the trough.
    b.fill(intersect(trough, roundBox(0, 0, 4 + (unit * 4.2f - 8) * fraction, unit, 0)), hex(0x4cbb47));
    b.stroke(trough, 2, hex(0xd9a93a));
    if (kind == "stars")
      for (float mark : {0.35f, 0.65f, 0.95f})
        fivePointStar(b, 4 + (unit * 4.2f - 8) * mark, y0 - 2, unit * 0.22f,
                      mark <= fraction ? hex(0xffd23a) : hex(0x8a7a6a));
    return b;
  }
  return c;
}

// A page of a picture tutorial: a title, a diagram and a caption.
Canvas tutorial(const Params &p) {
  float w = p.num("w", 560), h = p.num("h", 360);
  float k = w / 560; // pieces grow with the page
  float corner = p.integer("square") ? 0.0f : 18.0f;
  Canvas c{int(w), int(h)};
  // A square page is drawn one pixel beyond the canvas on all sides, so its edges are filled
  // completely.
  Sdf page = corner > 0 ? roundBox(2, 2, w - 2, h - 2, corner) : roundBox(-1, -1, w + 1, h + 1, 0);
  c.fill(page, [&](float, float y, float) { return mix(hex(0xfffaf0), hex(0xf3e2bc), y / h); });
  c.stroke(roundBox(3, 3, w - 3, h - 3, std::max(2.0f, corner - 1)), 2, hex(0xc89a5a));
  Canvas::TextStyle title = titleStyle(28 * k, hex(0xfff1c8));
  title.outline = hex(0x8a3a1e);
  c.text(p.str("title"), w / 2, 30 * k, title);

  auto found = kDiagrams.find(p.str("scene"));
  // A scene name that isn't in the table shows a plain board without marks.
  Diagram d = found == kDiagrams.end() ? still({"23121", "31232", "12313"}) : found->second;
  Canvas diagram{int(w), int(h)};
  float top = 60 * k, areaH = h * 0.56f;
  if (!d.grid.empty()) {
    // The cell is limited by the width's scale and by a third of the area's height. At 560 by 360
    // these are 56 and 67.2, so the cell is 56 and the board starts at x = 140, y = 76.8.
    float cell = std::min(56.0f * k, areaH / 3), gx = w / 2 - cell * 2.5f, gy = top + (areaH - cell * 3) / 2;
    auto centre = [&](int col, int row) {
      return Pt{gx + cell * (float(col) + 0.5f), gy + cell * (float(row) + 0.5f)};
    };
    diagram.fill(roundBox(gx - 6, gy - 6, gx + cell * 5 + 6, gy + cell * 3 + 6, 10), hex(0x2a1a30, 0.9f));
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 5; ++k) {
        float x = gx + cell * float(k), y = gy + cell * float(r);
        diagram.fill(roundBox(x + 2, y + 2, x + cell - 2, y + cell - 2, 7),
                     (r + k) % 2 ? hex(0x4a3a5a) : hex(0x3a2c4a), {x, y, x + cell, y + cell});
        char piece = d.grid[size_t(r)][size_t(k)];
        if (piece != '.')
          diagram.draw(drawPiece(piece, cell), int(x), int(y));
      }
    if (d.strikeRow >= 0) {
      Pt a = centre(0, d.strikeRow), b = centre(4, d.strikeRow);
      // The strike, the arrow and the finger are painted after the pieces, so they lie over the
      // board.
      glow(diagram, segment(a, b, 6), withAlpha(hex(0x9ad8ff), 0.7f), 10);
      diagram.fill(segment(a, b, 4), hex(0xffffff));
    }
    if (d.fromC >= 0) {
      Pt a = centre(d.fromC, d.fromR), b = centre(d.toC, d.toR);
      float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      // Makes (dx, dy) a direction of length 1, so the arrowhead has the same size however far
      // apart the cells are.
      dx /= len, dy /= len;
      // Both ends are drawn in by 0.15 of a cell. For neighbouring cells of 56 pixels the arrow is
      // 39.2 long.
      Pt tip{b.x - dx * cell * 0.15f, b.y - dy * cell * 0.15f},
          tail{a.x + dx * cell * 0.15f, a.y + dy * cell * 0.15f};
      // The shaft stops 12 pixels before the tip and the head's base lies 18 before it, so the two
      // overlap and join without a gap.
      Sdf shaft = segment(tail, {tip.x - dx * 12, tip.y - dy * 12}, 8);
      Sdf head = polygon({tip,
                          {tip.x - dx * 18 - dy * 12, tip.y - dy * 18 + dx * 12},
                          {tip.x - dx * 18 + dy * 12, tip.y - dy * 18 - dx * 12}});
      Sdf arrow = unite(shaft, head);
      // The same arrow, grown by 2.5 pixels, goes underneath in white and becomes its outline.
      diagram.fill(grow(arrow, 2.5f), hex(0xffffff));
      diagram.fill(arrow, hex(0xff6a3a));
    }
    if (d.tapC >= 0) {
      Pt at = centre(d.tapC, d.tapR);
      diagram.fill(subtract(circle(at.x, at.y, cell * 0.45f), circle(at.x, at.y, cell * 0.38f)),
                   hex(0xffffff, 0.9f));
      drawIcon(diagram, "hand", at.x + cell * 0.3f, at.y + cell * 0.45f, cell * 0.8f);
    }
  } else {
    std::vector<Canvas> parts;
    float unit = 64 * k, total = 0;
    size_t start = 0;
    // Words are put in before the row is split and measured, because their length changes the
    // width of the parts.
    std::string tokens = withWords(d.tokens, p.str("lang", "zh"));
    for (;;) {
      size_t bar = tokens.find('|', start);
      // The last token has no bar after it, and substr then takes everything to the end.
      parts.push_back(token(tokens.substr(start, bar == std::string::npos ? bar : bar - start), unit));
      // All parts are drawn before any is placed, since the row can't be centred until its total
      // width is known. The sum includes a gap of 8 after the last part.
      total += float(parts.back().width()) + 8;
      if (bar == std::string::npos)
        break;
      start = bar + 1;
    }
    float x = (w - total) / 2, mid = top + areaH / 2;
    // The total already ends with a gap of 8, so adding 8 on the right gives the same margin of 16
    // as on the left.
    diagram.fill(roundBox(x - 16, mid - unit * 0.85f, x + total + 8, mid + unit * 0.85f, 16),
                 hex(0x3a2c4a, 0.9f));
    for (const Canvas &part : parts) {
      // Parts are centred on a common line by their own height, so a tall portrait and a low icon
      // line up.
      diagram.draw(part, int(x), int(mid - float(part.height()) / 2));
      x += float(part.width()) + 8;
    }
  }
  withShadow(c, diagram, 0, 3, 3, 0.35f);
  Canvas::TextStyle s;
  s.size = p.num("size", 22);
  s.colour = hex(0x3b2314);
  s.bold = false;
  // The caption is broken into lines before it is placed, leaving 30 pixels free on either side.
  // Its size doesn't follow k, unlike the title's.
  std::string caption = Canvas::wrap(p.str("text"), s.size, false, w - 60);
  // Centres the caption in the space left under the diagram: at 560 by 360 that space runs from
  // 261.6 to 360, so the middle is at 310.8.
  c.text(caption, w / 2, top + areaH + (h - top - areaH) / 2, s);
  if (p.has("page")) {
    Canvas::TextStyle pg = s;
    pg.size = 16;
    pg.colour = hex(0x8a6a4a);
    c.text(p.str("page"), w - 16, h - 12, pg, 1, 1);
  }
  return c;
}

// The magic beast page: parchment with eight card places, four squad slots and a title.
Canvas beastPage(const Params &p) {
  Canvas c{1024, 615};
  landscapeInto(c, themeOf("forest"), 5);
  // The background is blurred before the panel is added, so the panel and its text stay sharp.
  c.blur(3);
  framedPanel(c, {20, 20, 1004, 600}, 28, hex(0xf6e3b8), hex(0x8a5a34), 12);
  Canvas::TextStyle title = titleStyle(34, hex(0xfff1c8));
  title.outline = hex(0x6a3a1e);
  c.text(p.str("title"), 330, 60, title);
  // Card places (centres from the page's layout), then the squad column.
  for (int i = 0; i < 8; ++i) {
    // The layout counts y from the bottom, so it is subtracted from the height of 615. The centres
    // come out at y = 218.5 and 418.5, with columns at x = 102.5, 232.5, 362.5 and 492.5.
    float x = 102.5f + 130 * float(i % 4), y = 615 - (396.5f - 200 * float(i / 4));
    c.fill(roundBox(x - 56, y - 77, x + 56, y + 77, 10), hex(0x8a5a34, 0.18f));
    c.stroke(roundBox(x - 56, y - 77, x + 56, y + 77, 10), 2, hex(0x8a5a34, 0.35f));
  }
  c.fill(roundBox(630, 110, 915, 500, 18), hex(0x6a3a1e, 0.16f));
  c.text(p.str("squad"), 772, 130, titleStyle(24, hex(0xfff1c8)));
  // These slot centres also count from the bottom. They become 182, 268, 354 and 445, so the last
  // gap is 91 pixels where the others are 86.
  for (float y : {433.0f, 347.0f, 261.0f, 170.0f}) {
    float iy = 615 - y;
    c.fill(roundBox(772 - 122, iy - 38, 772 + 122, iy + 38, 34), hex(0x5a3620, 0.2f));
    c.stroke(roundBox(772 - 122, iy - 38, 772 + 122, iy + 38, 34), 2, hex(0x8a5a34, 0.5f));
  }
  return c;
}

// The career screen: a list window at 345..861 × 108..558 and the tab column on the left.
Canvas careerPage(const Params &p) {
  Canvas c{1024, 615};
  landscapeInto(c, themeOf("ruins"), 9);
  c.blur(3);
  framedPanel(c, {60, 40, 964, 598}, 28, hex(0xf6e3b8), hex(0x8a5a34), 12);
  // The frame is 10 pixels larger than the list window on each side, so the list doesn't touch the
  // border. Moving the window means moving these numbers with it.
  framedPanel(c, {335, 98, 871, 568}, 14, hex(0xeed6a4), hex(0x6a3a1e), 6);
  c.fill(roundBox(88, 150, 250, 560, 16), hex(0x6a3a1e, 0.18f));
  Canvas::TextStyle title = titleStyle(34, hex(0xfff1c8));
  title.outline = hex(0x6a3a1e);
  c.text(p.str("title"), 168, 100, title);
  return c;
}

} // namespace

// The beast and career pages ignore "w" and "h" and come out at 1024 by 615, and the board has a
// fixed size too. The other three scenes take their size from the recipe.
void addSceneRecipes(Recipes &r) {
  r.pictures["landscape"] = landscape;
  r.pictures["logo"] = logo;
  r.pictures["board"] = board;
  r.pictures["tutorial"] = tutorial;
  r.pictures["beast-page"] = beastPage;
  r.pictures["career-page"] = careerPage;
}

} // namespace artgen
