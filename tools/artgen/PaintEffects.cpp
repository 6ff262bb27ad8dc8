// Effects: particles and pieces for the skeletal effect animations, frame sequences for the
// frame-animated effects (card effects, vines, the achievement glow, lightning), bolts and rays.
#include "tools/artgen/Paint.h"
#include "tools/artgen/Recipes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// Derives a value from i and seed alone, with no generator state kept here, so calls may come in
// any order. Callers treat the result as lying in 0..1: boltPath subtracts 0.5 to centre it,
// burstFrame scales it directly.
float rand01(int i, int seed) {
  return noise(float(i) * 7.31f, float(seed) * 3.17f, 0.37f, seed);
}

// Picks one drawing by "kind", with each measure a fraction of r so that the shape scales with
// "size". A kind that matches no branch leaves the canvas as it was created.
Canvas particle(const Params &p) {
  float size = p.num("size", 48);
  std::string kind = p.str("kind", "spark");
  Colour col = p.colour("colour", hex(0xfff0a0));
  Canvas c{int(size), int(size)};
  // The radius stops one pixel short of the edge. It is a divisor in the fades below, so size has
  // to stay above 2.
  float cx = size / 2, cy = size / 2, r = size / 2 - 1;
  if (kind == "glow") {
    c.fill(circle(cx, cy, r), [&](float x, float y, float) {
      // k falls from 1 at the centre to 0 at the rim, and squaring it makes the light drop faster
      // near the middle: halfway out the alpha factor is 0.25.
      float k = 1 - std::hypot(x - cx, y - cy) / r;
      return withAlpha(col, col.a * k * k);
    });
  } else if (kind == "spark") {
    c.fill(circle(cx, cy, r), [&](float x, float y, float) {
      float k = 1 - std::hypot(x - cx, y - cy) / r;
      return withAlpha(col, 0.6f * k * k * k);
    });
    // Two thin four-pointed stars lie over the soft disc. The second is about half as long and
    // turned by 45 degrees, so its points fall between those of the first.
    c.fill(polygon(starPoints(cx, cy, r, r * 0.14f, 4, 0)), withAlpha(lighten(col, 0.5f), 0.95f));
    c.fill(polygon(starPoints(cx, cy, r * 0.55f, r * 0.1f, 4, 45)), withAlpha(lighten(col, 0.6f), 0.8f));
  } else if (kind == "star") {
    glow(c, polygon(starPoints(cx, cy, r * 0.75f, r * 0.33f, 5, 0)), withAlpha(col, 0.6f), r * 0.25f);
    fivePointStar(c, cx, cy, r * 0.78f, col);
  } else if (kind == "ring") {
    c.fill(subtract(circle(cx, cy, r), circle(cx, cy, r * 0.78f)), [&](float x, float y, float) {
      // The band runs from 0.78r to r, so its middle is 0.89r and its half width 0.11r. d is 0 on
      // the middle line and 1 at both edges, where the alpha reaches 0.
      float d = std::fabs(std::hypot(x - cx, y - cy) - r * 0.89f) / (r * 0.11f);
      return withAlpha(col, (1 - d * d) * col.a);
    });
  } else if (kind == "smoke") {
    for (int i = 0; i < 5; ++i) {
      float a = 2 * kPi * float(i) / 5;
      // The discs sit 0.3r from the centre with a radius of 0.55r, so all five cover the centre
      // and the puff is densest there.
      c.fill(circle(cx + std::cos(a) * r * 0.3f, cy + std::sin(a) * r * 0.3f, r * 0.55f),
             withAlpha(col, 0.22f));
    }
    // The blur has to follow the loop, as it dissolves the outlines of the finished discs.
    c.blur(size * 0.05f);
  } else if (kind == "flash") {
    for (int i = 0; i < 12; ++i) {
      // Odd rays are 0.6 as long as even ones, which gives the flash its uneven rim.
      float a = 2 * kPi * float(i) / 12, len = r * (i % 2 ? 0.6f : 1.0f);
      c.fill(polygon({{cx, cy},
                      {cx + std::cos(a - 0.08f) * len, cy + std::sin(a - 0.08f) * len},
                      {cx + std::cos(a + 0.08f) * len, cy + std::sin(a + 0.08f) * len}}),
             withAlpha(col, 0.7f));
    }
    c.fill(circle(cx, cy, r * 0.3f), [&](float x, float y, float) {
      return withAlpha(lighten(col, 0.7f), 1 - std::hypot(x - cx, y - cy) / (r * 0.3f));
    });
  } else if (kind == "shard") {
    // A splinter of a gem, in the gem's colour.
    Sdf s = polygon({{cx - r * 0.2f, cy - r * 0.85f},
                     {cx + r * 0.55f, cy - r * 0.1f},
                     {cx + r * 0.1f, cy + r * 0.85f},
                     {cx - r * 0.5f, cy + r * 0.2f}});
    litShape(c, s, {0, 0, size, size}, col, {r * 0.25f, 1.2f, 0.6f, 0.3f});
  } else if (kind == "leaf") {
    litShape(c, rotated(ellipse(cx, cy, r * 0.45f, r * 0.9f), cx, cy, 30), {0, 0, size, size}, col,
             {r * 0.2f, 1.2f, 0.3f, 0.3f});
  } else if (kind == "heart") {
    litShape(c, polygon(heartPoints(cx, cy, r * 0.95f)), {0, 0, size, size}, col,
             {r * 0.25f, 1.4f, 0.5f, 0.3f});
  }
  return c;
}

// A jagged lightning bolt across the picture, left to right.
void boltPath(Canvas &c, float y, float x0, float x1, float thick, Colour col, int seed) {
  std::vector<Pt> pts;
  // One joint for about 18 pixels, but at least four segments so that a short bolt still zigzags.
  // From 4 to 230 the span is 226, so n is 12 and the loop adds 13 points.
  int n = std::max(4, int((x1 - x0) / 18));
  for (int i = 0; i <= n; ++i) {
    float t = float(i) / float(n);
    // Both ends stay on y so that the bolt meets its end points exactly. With rand01 in 0..1,
    // inner points stray up to 2.5 times thick: 10 pixels for a thickness of 4.
    float off = (i == 0 || i == n) ? 0 : (rand01(i, seed) - 0.5f) * thick * 5;
    pts.push_back({x0 + (x1 - x0) * t, y + off});
  }
  glow(c, polyline(pts, thick), withAlpha(col, 0.55f), thick * 2.5f);
  c.fill(polyline(pts, thick), col);
  // The white core is 0.4 of the thickness and goes on last, leaving the colour visible as a
  // border on both sides.
  c.fill(polyline(pts, thick * 0.4f), hex(0xffffff));
}

Canvas lightning(const Params &p) {
  float w = p.num("w", 234), h = p.num("h", 64);
  int frame = p.integer("frame", 1);
  Canvas c{int(w), int(h)};
  Colour col = p.colour("colour", hex(0x9ad8ff));
  // Odd frames are 4 thick and even frames 5, and the seed changes with the frame, so the bolt
  // flickers and takes a new path. Frame 1 uses seed 14, frame 2 seed 27.
  boltPath(c, h / 2, 4, w - 4, 5 - float(frame % 2), col, frame * 13 + 1);
  // Even frames get a second, thinner bolt over the middle 60 percent of the width, with a seed of
  // its own so that it doesn't trace the first.
  if (frame % 2 == 0)
    boltPath(c, h / 2, w * 0.2f, w * 0.8f, 2.5f, withAlpha(col, 0.8f), frame * 29 + 5);
  return c;
}

// A comet of light pointing right (its head at the right end).
Canvas bolt(const Params &p) {
  float w = p.num("w", 96), h = p.num("h", 32);
  Canvas c{int(w), int(h)};
  Colour col = p.colour("colour", hex(0xfff27a));
  Sdf tail = polygon({{2, h / 2}, {w - h / 2, h * 0.18f}, {w - 4, h / 2}, {w - h / 2, h * 0.82f}});
  // The tail's alpha grows linearly from 0.15 at the left edge towards 1 at the right, which makes
  // the comet seem to fade behind its head.
  c.fill(tail, [&](float x, float, float) { return withAlpha(col, 0.15f + 0.85f * x / w); });
  glow(c, circle(w - h / 2, h / 2, h * 0.25f), withAlpha(lighten(col, 0.5f), 0.9f), h * 0.22f);
  c.fill(circle(w - h / 2, h / 2, h * 0.22f), hex(0xffffff));
  // The jagged line ends at the head's centre, w - h / 2. At the default size that is 9.6 to 80,
  // too short for four steps of 18, so boltPath falls back to its minimum of four segments.
  boltPath(c, h / 2, w * 0.1f, w - h / 2, 2, withAlpha(lighten(col, 0.3f), 0.9f), 7);
  return c;
}

// A beam of light pointing right; "soft" is the wide glow, otherwise the bright core.
Canvas ray(const Params &p) {
  float w = p.num("w", 110), h = p.num("h", 30);
  bool soft = p.integer("soft") != 0;
  Colour col = p.colour("colour", hex(0xfff0a0));
  Canvas c{int(w), int(h)};
  c.fill(roundBox(0, 0, w, h, h / 2), [&](float x, float y, float) {
    // across is 1 on the beam's axis and 0 at its top and bottom edges.
    float across = 1 - std::fabs(y - h / 2) / (h / 2);
    // The light ramps up over the first quarter and down over the last 15 percent. With w = 110 it
    // is full between x = 27.5 and 93.5.
    float along = std::min(1.0f, x / (w * 0.25f)) * std::min(1.0f, (w - x) / (w * 0.15f));
    // The square narrows the soft light towards the axis, while the root keeps the core bright
    // almost to its edge: across = 0.25 gives 0.0625 when soft and 0.5 otherwise.
    float k = soft ? across * across : std::pow(across, 0.5f);
    Colour cc = soft ? col : lighten(col, across * 0.8f);
    return withAlpha(cc, k * along * (soft ? 0.7f : 1.0f));
  });
  return c;
}

// A flying sword pointing right.
Canvas sword(const Params &p) {
  float w = p.num("w", 120), h = p.num("h", 36);
  Canvas c{int(w), int(h)};
  // The sword is built on its own layer because the glow is painted on c first and the finished
  // sword is then laid over it.
  Canvas layer{int(w), int(h)};
  float cy = h / 2;
  litShape(layer,
           polygon({{w * 0.3f, cy - h * 0.14f},
                    {w * 0.88f, cy - h * 0.14f},
                    {w - 2, cy},
                    {w * 0.88f, cy + h * 0.14f},
                    {w * 0.3f, cy + h * 0.14f}}),
           {0, 0, w, h}, hex(0xdfe8f4), {3, 1.2f, 0.6f, 0.3f});
  // The guard starts left of the blade and overlaps its root, and the grip drawn next overlaps the
  // guard, so no gap shows between the parts.
  litShape(layer, roundBox(w * 0.26f, cy - h * 0.42f, w * 0.32f, cy + h * 0.42f, 2), {0, 0, w, h},
           hex(0xf5c542), {2, 1, 0.4f, 0.2f});
  litShape(layer, roundBox(w * 0.06f, cy - h * 0.1f, w * 0.27f, cy + h * 0.1f, 3), {0, 0, w, h},
           hex(0x6a3a1e), {2, 1, 0.3f, 0.2f});
  layer.fill(circle(w * 0.05f, cy, h * 0.12f), hex(0xe8453c));
  glow(c, polygon({{w * 0.3f, cy - h * 0.2f}, {w - 2, cy}, {w * 0.3f, cy + h * 0.2f}}),
       {0.6f, 0.85f, 1, 0.6f}, h * 0.25f);
  c.draw(layer, 0, 0);
  return c;
}

// One frame of a sparkle burst: a ring that widens and sparks that fly out and fade.
Canvas burstFrame(const Params &p) {
  float w = p.num("w", 160), h = p.num("h", 160);
  int frame = p.integer("frame"), frames = std::max(1, p.integer("frames", 12));
  // The half step puts t in the middle of the frame, so it stays inside 0..1: with 12 frames it
  // runs from about 0.04 to 0.96. The lower limit of 1 on frames keeps this division valid.
  float t = (float(frame) + 0.5f) / float(frames);
  Colour col = p.colour("colour", hex(0xffe07a));
  Canvas c{int(w), int(h)};
  float cx = w / 2, cy = h / 2, R = std::min(w, h) / 2 - 4;
  float fade = 1 - t;
  // The square root makes the ring spread fast at first and then slow down: at t = 0.25 it has
  // already reached 0.6 of R.
  float rr = R * (0.2f + 0.8f * std::sqrt(t));
  // Dividing by the shorter side stretches the ring to the picture's proportions. At 200 by 100
  // the horizontal radius is doubled and the vertical one is unchanged.
  c.fill(subtract(ellipse(cx, cy, rr * w / std::min(w, h), rr * h / std::min(w, h)),
                  ellipse(cx, cy, rr * 0.8f * w / std::min(w, h), rr * 0.8f * h / std::min(w, h))),
         withAlpha(col, 0.7f * fade));
  if (p.str("style") == "glow")
    c.fill(ellipse(cx, cy, w / 2 - 2, h / 2 - 2), [&](float x, float y, float) {
      float d = std::hypot((x - cx) / (w / 2), (y - cy) / (h / 2));
      // The sine makes this light swell and die within the burst, strongest at t = 0.5.
      return withAlpha(col, 0.5f * std::sin(t * kPi) * (1 - d));
    });
  for (int i = 0; i < 10; ++i) {
    float a = 2 * kPi * (float(i) + rand01(i, 3) * 0.5f) / 10;
    // rand01 depends on the spark's index and not on the frame, so a spark keeps its direction and
    // relative speed from frame to frame.
    float dist = R * (0.15f + 0.85f * t) * (0.6f + 0.4f * rand01(i, 5));
    float x = cx + std::cos(a) * dist * w / std::min(w, h), y = cy + std::sin(a) * dist * h / std::min(w, h);
    float s = R * 0.14f * (1.2f - t);
    c.fill(polygon(starPoints(x, y, s, s * 0.25f, 4, float(i) * 20)), withAlpha(lighten(col, 0.5f), fade),
           around(x, y, s));
  }
  return c;
}

// One frame of a swaying vine with leaves and flowers; sets 1..13 differ in shape and colour.
Canvas vineFrame(const Params &p) {
  int set = std::clamp(p.integer("set", 1), 1, 13), frame = p.integer("frame");
  float w = p.num("w", 140), h = p.num("h", 120);
  Canvas c{int(w), int(h)};
  // The sway repeats after 12 frames: it is 0 at frame 0, 4 at frame 3 and -4 at frame 9.
  float sway = std::sin(float(frame) / 12 * 2 * kPi) * 4;
  // The remainders of set by 2, 3, 4 and 5 choose direction, leaf, flower and bend separately. Set
  // 6 hangs, has the lighter leaves and white flowers, and bends towards 0.25 of the width.
  bool hanging = set % 2 == 0;
  Colour stem = hex(0x4a7a2a), leaf = set % 3 == 0 ? hex(0x6aa83a) : hex(0x4c9a3a);
  Colour flower = set % 4 == 0   ? hex(0xf07aa8)
                  : set % 4 == 1 ? hex(0xf7d038)
                  : set % 4 == 2 ? hex(0xffffff)
                                 : hex(0xa070d8);
  Pt a = hanging ? Pt{w * 0.5f, 0} : Pt{0, h * 0.5f};
  // The rooted end a stays fixed while the free end moves twice as far as the bend, so the vine
  // swings from its root.
  Pt b = hanging ? Pt{w * 0.5f + sway * 2, h - 6} : Pt{w - 6, h * 0.5f + sway * 2};
  Pt ctrl = hanging ? Pt{w * (0.2f + 0.05f * float(set % 5)) + sway, h * 0.5f}
                    : Pt{w * 0.5f, h * (0.1f + 0.06f * float(set % 5)) + sway};
  std::vector<Pt> path = curve(a, ctrl, b, 24);
  c.fill(polyline(path, 4), stem);
  // Leaves start at the fourth point and follow at every fourth one. Writing i + 1 < size leaves
  // out the last point and avoids subtracting from an unsigned size.
  for (size_t i = 3; i + 1 < path.size(); i += 4) {
    Pt q = path[i];
    // i / 4 numbers the leaves 0, 1, 2 and so on, which puts them on alternating sides of the
    // stem.
    float side = (i / 4) % 2 ? 1.0f : -1.0f;
    float angle = (hanging ? 90.0f : 0.0f) + side * 50 + sway * 3;
    litShape(c, rotated(ellipse(q.x, q.y - 8, 5, 10), q.x, q.y, angle), around(q.x, q.y, 16), leaf,
             {3, 1, 0.3f, 0.3f});
    // Leaves 1, 4 and so on in that numbering also carry a flower, drawn after the leaf so that it
    // lies on top.
    if ((i / 4) % 3 == 1) {
      for (int k = 0; k < 5; ++k) {
        float ang = 2 * kPi * float(k) / 5 + float(frame) * 0.05f;
        c.fill(circle(q.x + std::cos(ang) * 4, q.y + std::sin(ang) * 4, 3.5f), flower, around(q.x, q.y, 10));
      }
      c.fill(circle(q.x, q.y, 2.5f), hex(0xf5a030), around(q.x, q.y, 4));
    }
  }
  return c;
}

// The thin red flash laid over a used bullet icon.
Canvas marker(const Params &p) {
  float w = p.num("w", 30), h = p.num("h", 40);
  Canvas c{int(w), int(h)};
  glow(c, roundBox(5, 5, w - 5, h - 5, 4), withAlpha(hex(0xff3030), 0.8f), 4);
  c.fill(roundBox(5, 5, w - 5, h - 5, 4), withAlpha(hex(0xff5050), 0.6f));
  return c;
}

} // namespace

// Registers the painters under the names by which recipes ask for them. Renaming a key here means
// changing the recipes that use it.
void addEffectRecipes(Recipes &r) {
  r.pictures["particle"] = particle;
  r.pictures["lightning"] = lightning;
  r.pictures["bolt"] = bolt;
  r.pictures["ray"] = ray;
  r.pictures["sword"] = sword;
  r.pictures["burst-frame"] = burstFrame;
  r.pictures["vine-frame"] = vineFrame;
  r.pictures["marker"] = marker;
}

} // namespace artgen
