// Everything with a face: the board's enemies, the eight magic beasts on their cards, the
// people of the story (portraits and avatars) and the body parts the character animations
// are built from.
#include "tools/artgen/Paint.h"
#include "tools/artgen/Recipes.h"

#include <cmath>
#include <map>
#include <string>

namespace artgen {

namespace {

// Calm doubles as the fallback: moodOf returns it for a word it doesn't know.
enum Mood { Calm, Happy, Angry, Hurt };

// The match is exact and case-sensitive. Callers choose their own default before the word gets
// here: enemy passes "angry", portrait and bodyPart pass "calm".
Mood moodOf(const std::string &s) {
  return s == "happy" ? Happy : s == "angry" ? Angry : s == "hurt" ? Hurt : Calm;
}

// Draws the pair around cx, with gap as the distance between the two centres, so each eye sits gap
// / 2 to its side. A gap of 0 puts both passes on one spot, which the one-eyed monster uses when
// hurt. The iris colour matters only for Calm and Angry, because the other two moods replace the
// eyeball with a line drawing.
void eyes(Canvas &c, float cx, float cy, float gap, float r, Colour iris, Mood mood) {
  for (int side = -1; side <= 1; side += 2) {
    float x = cx + float(side) * gap / 2;
    // A hurt eye is a cross of two strokes; continue skips the eyeball for this side only.
    if (mood == Hurt) {
      float k = r * 0.7f;
      c.fill(segment({x - k, cy - k}, {x + k, cy + k}, r * 0.35f), hex(0x2a1a1a));
      c.fill(segment({x - k, cy + k}, {x + k, cy - k}, r * 0.35f), hex(0x2a1a1a));
      continue;
    }
    // y grows downwards, so a middle point above the two ends bends the line into a cheerful arch.
    if (mood == Happy) {
      c.fill(polyline(curve({x - r, cy + r * 0.2f}, {x, cy - r * 1.1f}, {x + r, cy + r * 0.2f}), r * 0.4f),
             hex(0x2a1a1a));
      continue;
    }
    c.fill(ellipse(x, cy, r * 0.8f, r), hex(0xffffff));
    c.stroke(ellipse(x, cy, r * 0.8f, r), std::max(1.0f, r * 0.15f), hex(0x2a1a1a));
    // The minus sign pulls both irises towards the nose: with r = 10 the left one moves 1 to the
    // right and the right one 1 to the left. The pupil below must use the same offset to stay
    // centred in its iris.
    c.fill(circle(x + float(side) * r * -0.1f, cy + r * 0.15f, r * 0.5f), iris);
    c.fill(circle(x + float(side) * r * -0.1f, cy + r * 0.15f, r * 0.25f), hex(0x140a0a));
    // The highlight is not mirrored by side. Both eyes carry it at the upper left, as if lit by
    // one lamp.
    c.fill(circle(x - r * 0.25f, cy - r * 0.2f, r * 0.18f), hex(0xffffff));
    // The brow's inner end is the lower one (0.95r above the eye centre against 1.55r at the outer
    // end), which makes the frown. Swapping the ends would make the face look worried.
    if (mood == Angry)
      c.fill(segment({x - float(side) * r * 1.0f, cy - r * 0.95f},
                     {x + float(side) * r * 0.7f, cy - r * 1.55f}, r * 0.35f),
             hex(0x2a1a1a));
  }
}

// Fangs win over the mood: with fangs set, even a Hurt or Happy mouth is drawn open. Callers that
// want the hurt frown must therefore pass false. The closed mouths are single curves that differ
// only in how far the middle point is moved.
void mouth(Canvas &c, float cx, float cy, float w, Mood mood, bool fangs) {
  Colour ink = hex(0x3a1a1a);
  if (mood == Angry || fangs) {
    // The box cuts the ellipse off just above cy, leaving a flat upper lip and a rounded lower
    // one. The mouth hangs down from cy by 0.35w.
    Sdf m = intersect(ellipse(cx, cy, w / 2, w * 0.35f), roundBox(cx - w, cy - w * 0.05f, cx + w, cy + w, 0));
    c.fill(m, hex(0x5a1a20));
    c.stroke(m, std::max(1.0f, w * 0.06f), ink);
    if (fangs)
      for (int side = -1; side <= 1; side += 2) {
        // Each fang hangs from the lip line and is 0.22w long, so it ends inside the 0.35w deep
        // opening.
        float x = cx + float(side) * w * 0.22f;
        c.fill(polygon({{x - w * 0.09f, cy}, {x + w * 0.09f, cy}, {x, cy + w * 0.22f}}), hex(0xffffff));
      }
    return;
  }
  // The middle point lies above the ends here, so the corners of the mouth droop.
  if (mood == Hurt) {
    c.fill(polyline(curve({cx - w / 2, cy + w * 0.15f}, {cx, cy - w * 0.2f}, {cx + w / 2, cy + w * 0.15f}),
                    w * 0.1f),
           ink);
    return;
  }
  // A larger depth pulls the middle further down for a broader smile. Calm still curves slightly
  // upwards at the corners, and the line never gets thinner than 1.2 pixels, so small faces keep a
  // mouth.
  float depth = mood == Happy ? 0.45f : 0.25f;
  c.fill(polyline(curve({cx - w / 2, cy}, {cx, cy + w * depth}, {cx + w / 2, cy}), std::max(1.2f, w * 0.1f)),
         ink);
}

// As in eyes, gap is the distance between the centres of the two cheeks. The colour is
// translucent, so the skin or fur shows through.
void blush(Canvas &c, float cx, float cy, float gap, float r) {
  for (int side = -1; side <= 1; side += 2)
    c.fill(ellipse(cx + float(side) * gap / 2, cy, r, r * 0.6f), {1, 0.45f, 0.5f, 0.45f});
}

// ---------------------------------------------------------------- enemies

Canvas enemy(const Params &p) {
  // All proportions hang on r, 0.4 of the size: the default 68 gives a centre of 34 and r = 27.2.
  // Each kind paints on layer from back to front, and the picture reaches c only in the last step
  // together with its shadow. A kind that matches no name ends in the last branch and becomes the
  // shield monster.
  float size = p.num("size", 68);
  std::string kind = p.str("kind", "shadow");
  Mood mood = moodOf(p.str("mood", "angry"));
  Canvas c{int(size), int(size)};
  Canvas layer{int(size), int(size)};
  float cx = size / 2, cy = size / 2, r = size * 0.4f;
  Box box{0, 0, size, size};
  if (kind == "shadow") {
    // Kind 23: a shadow imp that hops about the board after matches.
    std::vector<Pt> body = {{cx - r * 0.85f, cy}};
    // The 25 points run along the hem from left to right. The sine goes through two full waves (t
    // * 4 pi) and moves the hem up and down by 0.13r around cy + 0.8r. The points before and after
    // the loop close the sides.
    for (int i = 0; i <= 24; ++i) {
      float t = float(i) / 24;
      body.push_back({cx - r * 0.85f + t * r * 1.7f, cy + r * 0.8f + std::sin(t * kPi * 4) * r * 0.13f});
    }
    body.push_back({cx + r * 0.85f, cy});
    Colour base = mood == Hurt ? hex(0x8a7ab0) : hex(0x4a3a7a);
    // The horns go down before the body, which then covers their roots.
    for (int side = -1; side <= 1; side += 2) {
      float x = cx + float(side) * r * 0.5f;
      litShape(layer,
               polygon({{x - r * 0.2f, cy - r * 0.6f},
                        {x + r * 0.2f, cy - r * 0.65f},
                        {x + float(side) * r * 0.3f, cy - r * 1.15f}}),
               box, darken(base, 0.2f), {2, 1.2f, 0.2f, 0.3f});
    }
    Sdf shape = unite(circle(cx, cy - r * 0.05f, r * 0.85f), polygon(body));
    // The halo has to come before the body, so that the body paints over whatever of it falls
    // inside the outline.
    glow(layer, shape, withAlpha(hex(0x9a6ae0), 0.5f), size * 0.06f);
    litShape(layer, shape, box, base, {r * 0.4f, 1.8f, 0.3f, 0.3f});
    // Only Hurt borrows the shared eyes. In the other moods the imp has its own glowing triangles,
    // flat on top and pointed below.
    if (mood == Hurt) {
      eyes(layer, cx, cy - r * 0.05f, r * 0.75f, r * 0.26f, hex(0xf2d020), Hurt);
    } else {
      for (int side = -1; side <= 1; side += 2) {
        float x = cx + float(side) * r * 0.36f;
        Sdf eye = polygon({{x - r * 0.26f, cy - r * 0.18f},
                           {x + r * 0.26f, cy - r * 0.18f},
                           {x + float(side) * r * 0.05f, cy + r * 0.12f}});
        glow(layer, eye, withAlpha(hex(0xffe040), 0.7f), 3);
        layer.fill(eye, hex(0xffe86a), box);
      }
    }
    // Calm, Happy and Angry give the same fanged mouth here, so this enemy has just two faces.
    // Hurt must switch the fangs off too, or mouth would never reach its frown.
    mouth(layer, cx, cy + r * 0.38f, r * 0.45f, mood == Hurt ? Hurt : Angry, mood != Hurt);
  } else if (kind == "sand") {
    // Kind 24: a sand monster, a heap of sand with a grumpy face.
    std::vector<Pt> drop;
    for (int i = 0; i < 64; ++i) {
      float t = 2 * kPi * float(i) / 64;
      // This raises the narrow peak of the heap. With y downwards the top is where sin(t) is -1:
      // there rr is 0.98r, while at 30 degrees above the side the sixth power adds almost nothing
      // to 0.82r. The max keeps the lower half flat; without it the even power would push out a
      // second peak at the bottom.
      float rr = r * (0.82f + 0.16f * std::pow(std::max(0.0f, -std::sin(t)), 6.0f));
      // The upper half is stretched by 1.05 and the lower half squashed by 0.7, so the heap looks
      // settled. It runs from about cy - 0.88r to cy + 0.72r.
      float y = cy + r * 0.15f + std::sin(t) * rr * (std::sin(t) < 0 ? 1.05f : 0.7f);
      drop.push_back({cx + std::cos(t) * rr * 1.02f, y});
    }
    Sdf shape = polygon(drop);
    litShape(layer, shape, box, hex(0xd9b26a), {r * 0.45f, 1.8f, 0.35f, 0.3f});
    layer.fill(
        shape,
        [&](float x, float y, float) {
          // Noise above 0.72 becomes a translucent dark grain and the rest has alpha 0, leaving
          // the lit sand untouched.
          float n = noise(x, y, 1.7f, 19);
          return Colour{0.45f, 0.3f, 0.1f, n > 0.72f ? 0.35f : 0.0f};
        },
        box);
    // The mood shows in the eyes alone; the mouth is fixed to an open one with fangs.
    eyes(layer, cx, cy + r * 0.1f, r * 0.7f, r * 0.24f, hex(0x6a4010), mood);
    mouth(layer, cx, cy + r * 0.5f, r * 0.55f, Angry, true);
  } else if (kind == "rock") {
    // Kind 25: a rock golem that takes three hits.
    for (int side = -1; side <= 1; side += 2)
      litShape(layer, circle(cx + float(side) * r * 0.92f, cy + r * 0.45f, r * 0.28f), box, hex(0x7a7672),
               {4, 1.4f, 0.2f, 0.35f});
    // An octagon turned by 0.4 radians so that it does not stand on a symmetrical edge. The sine
    // makes the corners uneven, with k between about 0.88 and 0.92. It depends only on i, so every
    // run gives the same rock.
    std::vector<Pt> outline;
    for (int i = 0; i < 8; ++i) {
      float a = 2 * kPi * float(i) / 8 + 0.4f;
      float k = 0.9f + 0.08f * std::sin(float(i) * 3.1f);
      outline.push_back({cx + std::cos(a) * r * 0.85f * k, cy + r * 0.1f + std::sin(a) * r * 0.82f * k});
    }
    Sdf shape = grow(polygon(outline), r * 0.1f);
    litShape(layer, shape, box, hex(0x8d8a86), {r * 0.4f, 1.8f, 0.25f, 0.4f});
    layer.fill(polyline({{cx + r * 0.35f, cy - r * 0.55f},
                         {cx + r * 0.5f, cy - r * 0.3f},
                         {cx + r * 0.4f, cy - r * 0.1f}},
                        1.4f),
               hex(0x4a4643), box);
    // Intersecting with the body keeps the green patch inside the outline, although its ellipse
    // reaches beyond it.
    layer.fill(intersect(shape, ellipse(cx - r * 0.3f, cy - r * 0.6f, r * 0.5f, r * 0.22f)),
               withAlpha(hex(0x6aa83a), 0.7f), box);
    for (int side = -1; side <= 1; side += 2) {
      float x = cx + float(side) * r * 0.32f, y = cy + r * 0.05f;
      glow(layer, circle(x, y, r * 0.12f), withAlpha(hex(0xff9a30), 0.7f), 3);
      // When hurt, the round eye becomes a flat bar, as if squeezed shut. The glow under it stays
      // round in both cases.
      layer.fill(mood == Hurt ? segment({x - r * 0.14f, y}, {x + r * 0.14f, y}, 2.5f)
                              : circle(x, y, r * 0.12f),
                 hex(0xffc050), box);
    }
    // The mouth ignores the mood, so the golem shows pain through its eyes only.
    mouth(layer, cx, cy + r * 0.45f, r * 0.5f, Calm, false);
  } else if (kind == "imp") {
    // Kind 26: a small red imp; more of them drop in with new gems.
    float k = 0.82f;
    // Horns and wings come before the body circle, so that it hides where they are attached.
    for (int side = -1; side <= 1; side += 2) {
      float x = cx + float(side) * r * 0.5f * k;
      Sdf horn = polygon({{x - r * 0.18f, cy - r * 0.35f},
                          {x + r * 0.18f, cy - r * 0.4f},
                          {x + float(side) * r * 0.3f, cy - r * 0.95f}});
      litShape(layer, horn, box, hex(0xf3e3c0), {2, 1.2f, 0.2f, 0.3f});
      litShape(layer,
               polygon({{cx + float(side) * r * 0.55f, cy + r * 0.05f},
                        {cx + float(side) * r * 1.1f, cy - r * 0.3f},
                        {cx + float(side) * r * 0.95f, cy + r * 0.35f}}),
               box, hex(0xa0302a), {2, 1.2f, 0.2f, 0.3f});
    }
    Sdf shape = circle(cx, cy + r * 0.15f, r * 0.72f);
    litShape(layer, shape, box, hex(0xe0503a), {r * 0.35f, 1.8f, 0.45f, 0.35f});
    // As with the sand monster, only the eyes follow the mood.
    eyes(layer, cx, cy + r * 0.08f, r * 0.62f, r * 0.22f, hex(0xf2c020), mood);
    mouth(layer, cx, cy + r * 0.45f, r * 0.5f, Angry, true);
  } else {
    // Kind 27: a one-eyed shield monster; its shield takes the first hit.
    for (int side = -1; side <= 1; side += 2) {
      float x = cx + float(side) * r * 0.95f;
      // The smaller circle bites a notch out of the upper outer side. Both offsets go by side, so
      // the two claws mirror each other.
      Sdf claw = subtract(circle(x, cy + r * 0.35f, r * 0.3f),
                          circle(x + float(side) * r * 0.18f, cy + r * 0.2f, r * 0.15f));
      litShape(layer, claw, box, hex(0x3a6fc0), {3, 1.4f, 0.3f, 0.3f});
    }
    Sdf shape = roundBox(cx - r * 0.78f, cy - r * 0.72f, cx + r * 0.78f, cy + r * 0.85f, r * 0.35f);
    litShape(layer, shape, box, hex(0x4f8ee0), {r * 0.35f, 1.8f, 0.45f, 0.35f});
    float ey = cy - r * 0.1f;
    if (mood == Hurt) {
      // With a gap of 0 both passes of eyes draw the same cross at cx, which gives a single hurt
      // eye.
      eyes(layer, cx, ey, 0, r * 0.32f, hex(0x1a1a1a), Hurt);
    } else {
      // The one eye is drawn by hand because eyes would shift the iris and draw brows by side, and
      // those would land on top of each other here.
      layer.fill(circle(cx, ey, r * 0.34f), hex(0xffffff));
      layer.stroke(circle(cx, ey, r * 0.34f), 1.5f, hex(0x1a2a40));
      layer.fill(circle(cx, ey + 1, r * 0.17f), hex(0xd02020));
      layer.fill(circle(cx - r * 0.1f, ey - r * 0.1f, r * 0.07f), hex(0xffffff));
    }
    mouth(layer, cx, cy + r * 0.45f, r * 0.5f, Calm, false);
  }
  // Every branch meets again here, so a new kind only has to paint on layer to get the same shadow
  // as the others.
  withShadow(c, layer, 0, 2, 2, 0.4f);
  return c;
}

// Armour laid over enemies (same size as the enemy, lower left aligned): a heavy helmet,
// a dented one, or a shield.
Canvas helmet(const Params &p) {
  // A line without a variant gives the heavy helmet. The shield has its own branch and returns
  // early; any other word gives the dented helmet.
  float size = p.num("size", 68);
  bool heavy = p.str("variant", "heavy") == "heavy";
  Canvas c{int(size), int(size)};
  Canvas layer{int(size), int(size)};
  if (p.str("variant") == "shield") {
    // A round shield held low in front.
    float sx = size * 0.36f, sy = size * 0.64f, sr = size * 0.25f;
    Sdf disc = circle(sx, sy, sr);
    litShape(layer, disc, {0, 0, size, size}, hex(0xa9adb5), {sr * 0.3f, 1.6f, 0.5f, 0.35f});
    layer.fill(circle(sx, sy, sr * 0.62f), hex(0xc0392b));
    litShape(layer, circle(sx, sy, sr * 0.25f), {0, 0, size, size}, hex(0xf5c542), {3, 1.2f, 0.5f, 0.2f});
    withShadow(c, layer, 1, 2, 1.5f, 0.4f);
    return c;
  }
  float cx = size / 2, top = size * 0.08f, r = size * 0.36f;
  // The box is 2 pixels wider than the circle on the sides and the top, so only its lower edge
  // cuts. It cuts at 0.95r, just above the circle's widest line, and the brim from 0.82r to 1.05r
  // covers that edge.
  Sdf dome = intersect(circle(cx, top + r, r), roundBox(cx - r - 2, top - 2, cx + r + 2, top + r * 0.95f, 0));
  Sdf brim = roundBox(cx - r * 1.08f, top + r * 0.82f, cx + r * 1.08f, top + r * 1.05f, 3);
  Sdf shape = unite(dome, brim);
  Box box{0, 0, size, size};
  Colour metal = heavy ? hex(0xd9b24a) : hex(0xa9adb5);
  litShape(layer, shape, box, metal, {5, 1.6f, 0.6f, 0.35f});
  // Five rivets spaced 0.42r apart. The outer ones sit at 0.84r, inside the brim's half width of
  // 1.08r.
  for (int i = -2; i <= 2; ++i)
    layer.fill(circle(cx + float(i) * r * 0.42f, top + r * 0.93f, 1.6f), darken(metal, 0.5f));
  if (heavy) {
    Sdf spike = polygon({{cx - r * 0.18f, top + 3}, {cx + r * 0.18f, top + 3}, {cx, top - r * 0.55f}});
    litShape(layer, spike, {cx - r, top - r, cx + r, top + r}, hex(0xf0d070), {2, 1.2f, 0.4f, 0.2f});
    layer.fill(roundBox(cx - 2, top + 4, cx + 2, top + r * 0.8f, 1), darken(metal, 0.25f));
  } else {
    // A dent and a crack: one more hit breaks it.
    layer.fill(polyline({{cx - r * 0.2f, top + r * 0.15f},
                         {cx - r * 0.05f, top + r * 0.4f},
                         {cx - r * 0.25f, top + r * 0.55f},
                         {cx - r * 0.1f, top + r * 0.8f}},
                        1.6f),
               hex(0x3a3a40));
    layer.fill(circle(cx + r * 0.45f, top + r * 0.45f, r * 0.16f), withAlpha(darken(metal, 0.4f), 0.6f));
  }
  withShadow(c, layer, 0, 1, 1.5f, 0.35f);
  return c;
}

// ---------------------------------------------------------------- magic beasts

struct BeastLook {
  // Colours are 0xRRGGBB and go through hex before use.
  uint32_t fur, belly;
  // drawBeast compares both words exactly. A word without a branch, such as "none", adds no
  // feature, so a typing error shows up as a plain beast and not as a failure.
  const char *ears;  // pointed, round, tufts, none
  // The table also uses flame, owl, scorpion and dragon. Some words change several parts: beak and
  // owl add wings and replace the nose and mouth.
  const char *extra; // mane, stripes, beak, shell, antlers, fins
};

// Beasts 1..8; their colours follow the gem colours 1, 2, 2, 3, 4, 4, 5, 6 of a new save.
const BeastLook kBeasts[] = {
    {0xf0603c, 0xffe0c8, "pointed", "flame"},
    {0xf09a30, 0xffe6b0, "round", "mane"},
    {0xf2a640, 0xfff0d8, "round", "stripes"},
    {0xf2d040, 0xfffbe0, "none", "beak"},
    {0x4cbb6a, 0xd8f0b0, "none", "shell"},
    {0x6cc080, 0xf0f8e0, "pointed", "antlers"},
    {0x4f9ae8, 0xe0f2ff, "none", "fins"},
    {0x9b69d6, 0xeadcff, "tufts", "owl"},
    // Beasts of the story who speak in the dialogues.
    {0xc0603a, 0xf0c090, "none", "scorpion"},
    {0xdfe6ee, 0xffffff, "pointed", "none"},
    {0x3a4ab0, 0xf0e0a0, "none", "dragon"},
};

// Draws a whole beast around (cx, cy), with s as the scale for its parts. The index counts rows of
// kBeasts from 0: 0 to 7 are the collectable beasts, 8 to 10 the speakers. It must not be
// negative, because % keeps the sign in C++. The 11 is the number of rows and has to change with
// the table. What is painted later lies in front, so the order of the blocks matters.
void drawBeast(Canvas &c, float cx, float cy, float s, int index, int level) {
  const BeastLook &b = kBeasts[index % 11];
  Colour fur = hex(b.fur), belly = hex(b.belly);
  std::string extra = b.extra, ears = b.ears;
  Box box{0, 0, float(c.width()), float(c.height())};
  Canvas layer(c.width(), c.height());
  // The head spans cy - 0.52s to cy + 0.16s and the body starts at cy + 0.08s, so the two overlap
  // and no neck is needed.
  float headY = cy - s * 0.18f, hr = s * 0.34f;
  // Body.
  Sdf body = ellipse(cx, cy + s * 0.38f, s * 0.36f, s * 0.3f);
  litShape(layer, body, box, fur, {s * 0.1f, 2, 0.3f, 0.35f});
  layer.fill(ellipse(cx, cy + s * 0.45f, s * 0.2f, s * 0.2f), withAlpha(belly, 0.9f), box);
  // The mane is a 14-pointed star around the head's centre. It is painted before the head, so only
  // its outer ring remains visible.
  if (extra == "mane")
    litShape(layer, grow(polygon(starPoints(cx, headY, hr * 1.45f, hr * 1.15f, 14, 0)), 2), box,
             hex(0xb8541e), {s * 0.08f, 2, 0.2f, 0.3f});
  if (extra == "shell")
    litShape(layer, ellipse(cx, cy + s * 0.3f, s * 0.46f, s * 0.34f), box, hex(0x8a6a2a),
             {s * 0.1f, 2, 0.35f, 0.3f});
  if (extra == "fins")
    for (int side = -1; side <= 1; side += 2)
      litShape(layer,
               polygon({{cx + float(side) * s * 0.25f, cy + s * 0.3f},
                        {cx + float(side) * s * 0.62f, cy + s * 0.5f},
                        {cx + float(side) * s * 0.3f, cy + s * 0.55f}}),
               box, darken(fur, 0.15f), {3, 1.6f, 0.2f, 0.3f});
  // Both birds share the folded wings at the sides of the body.
  if (extra == "beak" || extra == "owl")
    for (int side = -1; side <= 1; side += 2)
      litShape(layer, ellipse(cx + float(side) * s * 0.36f, cy + s * 0.32f, s * 0.14f, s * 0.28f), box,
               darken(fur, 0.12f), {4, 1.6f, 0.2f, 0.3f});
  if (extra == "scorpion") {
    // A tail curled over the head and two pincers.
    layer.fill(polyline(curve({cx + s * 0.2f, cy + s * 0.4f}, {cx + s * 0.75f, cy - s * 0.2f},
                              {cx + s * 0.25f, cy - s * 0.62f}, 20),
                        s * 0.1f),
               darken(fur, 0.15f), box);
    litShape(layer,
             polygon({{cx + s * 0.2f, cy - s * 0.56f},
                      {cx + s * 0.34f, cy - s * 0.68f},
                      {cx + s * 0.1f, cy - s * 0.78f}}),
             box, hex(0x3a2020), {2, 1, 0.3f, 0.2f});
    for (int side = -1; side <= 1; side += 2) {
      float px = cx + float(side) * s * 0.45f, py = cy + s * 0.05f;
      // Cutting a small circle out of the top of each disc leaves two prongs pointing upwards.
      litShape(layer,
               subtract(circle(px, py, s * 0.14f),
                        circle(px + float(side) * s * 0.02f, py - s * 0.12f, s * 0.08f)),
               box, darken(fur, 0.1f), {4, 1.6f, 0.3f, 0.3f});
    }
  }
  // The horns start inside the head's circle and are painted before it, so their bases disappear
  // behind it.
  if (extra == "dragon")
    for (int side = -1; side <= 1; side += 2)
      litShape(layer,
               polygon({{cx + float(side) * hr * 0.25f, headY - hr * 0.75f},
                        {cx + float(side) * hr * 0.55f, headY - hr * 0.7f},
                        {cx + float(side) * hr * 0.75f, headY - hr * 1.45f}}),
               box, hex(0xf5c542), {3, 1.4f, 0.4f, 0.2f});
  // Ears, antlers and tufts sit behind the head.
  for (int side = -1; side <= 1; side += 2) {
    // The anchor lies about 0.94 of the head's radius from its centre, just inside the edge. The
    // head painted later covers the lower part of each ear, so the ears appear to grow from behind
    // it.
    float ex = cx + float(side) * hr * 0.62f, ey = headY - hr * 0.7f;
    if (ears == "pointed")
      litShape(layer,
               grow(polygon({{ex - hr * 0.32f, ey + hr * 0.35f},
                             {ex + hr * 0.32f, ey + hr * 0.35f},
                             {ex + float(side) * hr * 0.15f, ey - hr * 0.55f}}),
                    2),
               box, fur, {4, 1.8f, 0.2f, 0.3f});
    if (ears == "round")
      litShape(layer, circle(ex, ey + hr * 0.1f, hr * 0.3f), box, fur, {4, 1.8f, 0.2f, 0.3f});
    if (ears == "tufts")
      litShape(layer,
               polygon({{ex - hr * 0.25f, ey + hr * 0.4f},
                        {ex + hr * 0.25f, ey + hr * 0.4f},
                        {ex + float(side) * hr * 0.45f, ey - hr * 0.35f}}),
               box, darken(fur, 0.2f), {3, 1.6f, 0.2f, 0.3f});
    // This looks at extra and not at ears, so a beast can have ears and antlers together, as the
    // sixth row does.
    if (extra == "antlers") {
      Colour horn = hex(0xd8b27a);
      float ax = cx + float(side) * hr * 0.35f, ay = headY - hr * 0.85f;
      layer.fill(polyline({{ax, ay + hr * 0.2f},
                           {ax + float(side) * hr * 0.3f, ay - hr * 0.5f},
                           {ax + float(side) * hr * 0.55f, ay - hr * 0.95f}},
                          s * 0.05f),
                 horn, box);
      // This branch starts at the main beam's middle point. If the beam's bend is moved, both have
      // to move together.
      layer.fill(segment({ax + float(side) * hr * 0.3f, ay - hr * 0.5f},
                         {ax + float(side) * hr * 0.75f, ay - hr * 0.55f}, s * 0.045f),
                 horn, box);
      layer.fill(segment({ax + float(side) * hr * 0.15f, ay - hr * 0.15f},
                         {ax - float(side) * hr * 0.1f, ay - hr * 0.6f}, s * 0.04f),
                 horn, box);
    }
  }
  // Head and face.
  Sdf head = extra == "fins" ? ellipse(cx, headY + hr * 0.1f, hr * 1.15f, hr * 0.9f) : circle(cx, headY, hr);
  litShape(layer, head, box, fur, {s * 0.1f, 2, 0.5f, 0.3f});
  // Three wedges, 6 pixels wide at the top, that run to a point and lean towards the middle. Their
  // top corners lie outside the round head, and the intersect trims them to it.
  if (extra == "stripes")
    for (int i = -1; i <= 1; ++i)
      layer.fill(intersect(head, polygon({{cx + float(i) * hr * 0.35f - 3, headY - hr},
                                          {cx + float(i) * hr * 0.35f + 3, headY - hr},
                                          {cx + float(i) * hr * 0.25f, headY - hr * 0.45f}})),
                 hex(0x5a2a10), box);
  // Unlike the ears, this tuft is painted after the head, so it lies on the forehead.
  if (extra == "flame")
    litShape(layer,
             polygon({{cx - hr * 0.3f, headY - hr * 0.75f},
                      {cx, headY - hr * 1.45f},
                      {cx + hr * 0.12f, headY - hr * 0.95f},
                      {cx + hr * 0.35f, headY - hr * 1.25f},
                      {cx + hr * 0.3f, headY - hr * 0.75f}}),
             box, hex(0xffb030), {3, 1.4f, 0.3f, 0.2f});
  if (extra == "scorpion")
    litShape(layer,
             polygon({{cx - hr * 0.5f, headY - hr * 0.8f},
                      {cx - hr * 0.55f, headY - hr * 1.25f},
                      {cx - hr * 0.25f, headY - hr * 1.0f},
                      {cx, headY - hr * 1.35f},
                      {cx + hr * 0.25f, headY - hr * 1.0f},
                      {cx + hr * 0.55f, headY - hr * 1.25f},
                      {cx + hr * 0.5f, headY - hr * 0.8f}}),
             box, hex(0xf5c542), {3, 1.4f, 0.5f, 0.2f});
  if (extra == "dragon")
    fivePointStar(layer, cx, headY - hr * 0.55f, hr * 0.2f, hex(0xffe070));
  // The owl gets two pale discs around the eyes in place of the muzzle. Centred at 0.38hr with a
  // radius of 0.4hr, they just meet in the middle.
  if (extra == "owl") {
    for (int side = -1; side <= 1; side += 2)
      layer.fill(circle(cx + float(side) * hr * 0.38f, headY, hr * 0.4f), withAlpha(belly, 0.95f), box);
  } else {
    layer.fill(ellipse(cx, headY + hr * 0.45f, hr * 0.55f, hr * 0.38f), withAlpha(belly, 0.95f), box);
  }
  // Beasts take no mood: their eyes are Calm and their mouth, if they have one, is Happy. The iris
  // is a darker shade of the fur, so it needs no column in the table.
  eyes(layer, cx, headY - hr * 0.05f, hr * 0.78f, hr * 0.2f, darken(fur, 0.5f), Calm);
  if (extra == "beak" || extra == "owl") {
    litShape(layer,
             polygon({{cx - hr * 0.15f, headY + hr * 0.22f},
                      {cx + hr * 0.15f, headY + hr * 0.22f},
                      {cx, headY + hr * 0.55f}}),
             box, hex(0xf0a020), {2, 1.2f, 0.3f, 0.2f});
  } else {
    layer.fill(ellipse(cx, headY + hr * 0.3f, hr * 0.12f, hr * 0.08f), hex(0x3a2020), box);
    mouth(layer, cx, headY + hr * 0.5f, hr * 0.35f, Happy, false);
  }
  blush(layer, cx, headY + hr * 0.3f, hr * 1.2f, hr * 0.12f);
  // The halo goes straight to c and not to layer. It has to come before withShadow puts the beast
  // on top, or it would lie over the face.
  if (level >= 2)
    glow(c, grow(head, 0), withAlpha(lighten(fur, 0.5f), 0.5f), s * 0.12f);
  withShadow(c, layer, 0, 3, 3, 0.35f);
}

// Levels count from 0: bronze, silver, then gold for 2 and above. A negative level is bronze too.
Colour levelColour(int level) {
  return level >= 2 ? hex(0xf5c542) : level == 1 ? hex(0xc8d0dc) : hex(0xc08050);
}

// The beast's name: the `index`th of the line's names= list.
std::string beastName(const Params &p, int index) {
  std::vector<std::string> names = p.list("names");
  // A list that is too short or a beast number of 0 gives an empty name here, not a read outside
  // the list.
  return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : "";
}

// Builds the card from back to front: frame, background with rays, beast, name plate, stars. The
// margins are fixed pixels, while the beast, the text and the stars grow with w.
Canvas beastCard(int index, int level, const std::string &name, float w, float h) {
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  // This takes the remainder by 8 and drawBeast by 11. The background and the beast come from the
  // same row as long as the index is 0 to 7.
  const BeastLook &b = kBeasts[index % 8];
  Colour frame = levelColour(level), fur = hex(b.fur);
  Sdf outer = roundBox(4, 4, w - 4, h - 6, 18);
  litShape(layer, outer, {0, 0, w, h}, frame, {10, 2, 0.2f, 0.35f});
  // The 70 pixels left free below hold the name plate. At 300 by 420 the picture ends at y = 350
  // and the plate runs from 356 to 400.
  Box art{16, 16, w - 16, h - 70};
  layer.fill(roundBox(art.x0, art.y0, art.x1, art.y1, 12), [&](float x, float y, float) {
    // The distance from the centre of the light is measured as a fraction of the card, so the glow
    // stretches with its shape. At 300 wide the side edge of the picture gives 0.447 * 2.2, about
    // 0.98, which is nearly the full dark shade.
    float d = std::hypot((x - w / 2) / w, (y - h * 0.4f) / h);
    return mix(lighten(fur, 0.65f), darken(fur, 0.25f), d * 2.2f);
  });
  // Fourteen rays, each 0.12 radians wide and about 0.45 apart, start where the background is
  // lightest.
  for (int i = 0; i < 14; ++i) {
    float a = 2 * kPi * float(i) / 14;
    layer.fill(polygon({{w / 2, h * 0.4f},
                        {w / 2 + std::cos(a) * w, h * 0.4f + std::sin(a) * w},
                        {w / 2 + std::cos(a + 0.12f) * w, h * 0.4f + std::sin(a + 0.12f) * w}}),
               {1, 1, 1, 0.12f}, art);
  }
  // The clip comes before the beast on purpose: it trims the frame and background only, so ears
  // and horns may reach over the edge.
  layer.clip(outer);
  drawBeast(layer, w / 2, h * 0.42f, w * 0.62f, index, level);
  // Name plate and the level's stars.
  Box plate{22, h - 64, w - 22, h - 20};
  litShape(layer, roundBox(plate.x0, plate.y0, plate.x1, plate.y1, 10), plate, hex(0x6a3a1e),
           {5, 1.6f, 0.2f, 0.3f});
  layer.text(name, w / 2, (plate.y0 + plate.y1) / 2, titleStyle(w * 0.1f, hex(0xfff1c8)));
  // Level n shows n + 1 stars, centred as a row. For level 2 and w = 300 they sit at -39, 0 and
  // +39 from the middle; for level 1 at -19.5 and +19.5.
  for (int i = 0; i <= level; ++i)
    fivePointStar(layer, w / 2 + (float(i) - float(level) / 2) * w * 0.13f, 34, w * 0.055f, hex(0xffd23a));
  withShadow(c, layer, 0, 4, 4, 0.45f);
  return c;
}

Canvas card(const Params &p) {
  // Recipe lines count beasts from 1 and the tables from 0. Each beast recipe makes this step
  // itself.
  int index = p.integer("beast", 1) - 1;
  return beastCard(index, p.integer("level"), beastName(p, index), p.num("w", 300), p.num("h", 420));
}

// The card on the grid while its beast is in the squad: dimmed, marked as out.
Canvas cardShadow(const Params &p) {
  float w = p.num("w", 105), h = p.num("h", 147);
  int index = p.integer("beast", 1) - 1;
  // The card is drawn at full size and then shrunk, because beastCard's fixed margins would take
  // up too much of a 105 by 147 card. Both sizes have the ratio 5 to 7, so nothing is distorted by
  // default.
  Canvas big = beastCard(index, p.integer("level"), beastName(p, index), 300, 420);
  Canvas c = big.resized(int(w), int(h));
  // The tint has to come before the text, or the mark would be dimmed along with the card.
  c.tint(hex(0x1a1420), 0.72f);
  Canvas::TextStyle s = titleStyle(w * 0.17f, hex(0xffe08a));
  c.text(p.str("mark"), w / 2, h / 2, s);
  return c;
}

// The back of a beast not yet found.
Canvas lockedCard(const Params &p) {
  // No beast number is read, so the back gives nothing away about which beast is missing.
  float w = p.num("w", 110), h = p.num("h", 150);
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  Sdf outer = roundBox(3, 3, w - 3, h - 5, 10);
  litShape(layer, outer, {0, 0, w, h}, hex(0x5a4a6a), {6, 1.8f, 0.2f, 0.3f});
  layer.stroke(roundBox(10, 10, w - 10, h - 12, 7), 2, hex(0xb8a070));
  layer.text("?", w / 2, h * 0.42f, titleStyle(w * 0.45f, hex(0xe8d8a0)));
  Canvas::TextStyle small = titleStyle(w * 0.12f, hex(0xe8d8a0));
  layer.text(p.str("mark"), w / 2, h * 0.8f, small);
  withShadow(c, layer, 0, 3, 3, 0.4f);
  return c;
}

// A round face of a beast, or the squad banner with its name.
Canvas beastFace(const Params &p) {
  float size = p.num("size", 96);
  int index = p.integer("beast", 1) - 1;
  Canvas c{int(size), int(size)};
  Canvas art{int(size), int(size)};
  // Placed low and large so that the head fills the disc. With size 96 the head is centred near y
  // = 44 with a radius of 29, inside a disc of radius 42, and the lower body is cut off by the
  // clip.
  drawBeast(art, size / 2, size * 0.62f, size * 0.9f, index, 0);
  Sdf disc = circle(size / 2, size / 2, size * 0.44f);
  Canvas bg{int(size), int(size)};
  // Background and beast share one canvas so that a single clip trims both to the disc. The ring
  // is stroked afterwards on c, where the clip can't cut into it.
  bg.fill(disc, lighten(hex(kBeasts[index % 8].fur), 0.6f));
  bg.draw(art, 0, 0);
  bg.clip(disc);
  c.draw(bg, 0, 0);
  c.stroke(disc, size * 0.05f, hex(0x7a4a22));
  return c;
}

Canvas beastSlot(const Params &p) {
  float w = p.num("w", 236), h = p.num("h", 74);
  int index = p.integer("beast", 1) - 1;
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  Colour fur = hex(kBeasts[index % 8].fur);
  // The corner radius h / 2 - 4 is exactly half of the box's height h - 8, which makes the ends
  // half circles: 33 of 66 for h = 74.
  litShape(layer, roundBox(2, 4, w - 2, h - 4, h / 2 - 4), {0, 0, w, h}, lighten(fur, 0.15f),
           {8, 2, 0.35f, 0.35f});
  Params face;
  // The index is turned back into a number counted from 1, because beastFace subtracts 1 again.
  face.set("beast", std::to_string(index + 1));
  // The face is 6 pixels smaller than the banner, and drawing it at y = 3 leaves 3 pixels above
  // and below.
  face.set("size", std::to_string(int(h - 6)));
  layer.draw(beastFace(face), 4, 3);
  // The name is centred in the space to the right of the face, which takes up about h. For 236 by
  // 74 that is x = 155.
  layer.text(beastName(p, index), h + (w - h) / 2, h / 2, titleStyle(h * 0.36f, hex(0xffffff)));
  withShadow(c, layer, 0, 2, 2, 0.35f);
  return c;
}

// ---------------------------------------------------------------- people

struct PersonLook {
  // The key that person looks up. It has to match the who= value exactly.
  const char *id;
  uint32_t hair, outfit, accent, skin;
  // Both words are compared in drawHead. An unknown hair style still gets the plain cap of hair;
  // an unknown extra adds nothing.
  const char *hairStyle; // spiky, long, ponytail, short, buns, bald, hood, cap
  const char *extra;     // scarf, beard, moustache, crown, hat, headband, none
};

const PersonLook kPeople[] = {
    {"CH01", 0x7a4a2a, 0xd84a3a, 0xf5c542, 0xf6d2b0, "spiky", "scarf"},    // 林风, the young beast tamer
    {"CH02", 0x2a2430, 0x2aa59a, 0xf07aa8, 0xf8dcc0, "ponytail", "none"},  // 小月, the archer
    {"CH03", 0x3a2a1a, 0x8a5a34, 0xe8453c, 0xe8b890, "short", "headband"}, // 阿岩, the smith
    {"CH04", 0x2a2030, 0x2a2434, 0xe83a3a, 0xd8c0b8, "hood", "none"},      // 影魔, the Shadow Demon
    {"CH05", 0xf0f0f0, 0x6a8ac8, 0xf5c542, 0xeec8a8, "bald", "beard"},     // 云长老, the elder
    {"man", 0x5a3a22, 0x8c8c8c, 0x5a3620, 0xf0c8a0, "short", "moustache"},
    {"woman", 0xa04a2a, 0xd08a40, 0xf5c542, 0xf8dcc0, "long", "none"},
};

// Speakers who are beasts: CH06 the fire fox, CH07 the sea turtle, CH08 the scorpion king,
// CH09 the snow wolf, CH10 the star dragon.
int beastSpeaker(const std::string &id) {
  // The numbers are rows of kBeasts, so moving rows there means changing them here as well. The
  // map is built once, on the first call.
  static const std::map<std::string, int> kBeastSpeakers = {
      {"CH06", 0}, {"CH07", 4}, {"CH08", 8}, {"CH09", 9}, {"CH10", 10}};
  auto it = kBeastSpeakers.find(id);
  // -1 means the speaker is not a beast; 0 can't serve for that because it is the first beast's
  // row.
  return it == kBeastSpeakers.end() ? -1 : it->second;
}

// An unknown id gives the first person and not an error, and that includes the ids of the beast
// speakers. portrait therefore asks beastSpeaker before it draws the person. The reference points
// into a constant table and stays valid.
const PersonLook &person(const std::string &id) {
  for (const PersonLook &p : kPeople)
    if (id == p.id)
      return p;
  return kPeople[0];
}

// Head centred at (cx, cy) with radius r.
void drawHead(Canvas &c, const PersonLook &who, float cx, float cy, float r, Mood mood) {
  // Paints straight onto c, from back to front: hair behind the head, ears, face, hair on top,
  // headgear, features. A new part has to go in at its depth, since nothing is sorted later.
  Box box{0, 0, float(c.width()), float(c.height())};
  Colour hair = hex(who.hair), skin = hex(who.skin);
  std::string style = who.hairStyle, extra = who.extra;
  // Long hair and the hood's cloth hang down to 1.35r below the centre. portrait paints the bust
  // first, so they fall over the shoulders.
  if (style == "long" || style == "hood")
    litShape(c, roundBox(cx - r * 1.08f, cy - r * 0.6f, cx + r * 1.08f, cy + r * 1.35f, r * 0.6f), box,
             style == "hood" ? hex(who.outfit) : darken(hair, 0.1f), {r * 0.2f, 1.8f, 0.1f, 0.3f});
  if (style == "ponytail")
    litShape(c, ellipse(cx + r * 0.95f, cy + r * 0.1f, r * 0.35f, r * 0.75f), box, hair,
             {r * 0.15f, 1.6f, 0.2f, 0.3f});
  if (style == "buns")
    for (int side = -1; side <= 1; side += 2)
      litShape(c, circle(cx + float(side) * r * 0.85f, cy - r * 0.75f, r * 0.38f), box, hair,
               {r * 0.15f, 1.6f, 0.3f, 0.3f});
  // Most of each ear is covered by the face circle that follows, and only the outer edge sticks
  // out.
  for (int side = -1; side <= 1; side += 2)
    litShape(c, circle(cx + float(side) * r * 0.95f, cy + r * 0.1f, r * 0.2f), box, skin, {3, 1.4f, 0, 0.2f});
  litShape(c, circle(cx, cy, r), box, skin, {r * 0.25f, 1.8f, 0.15f, 0.15f});
  Sdf head = circle(cx, cy, r);
  // Hair on top.
  if (style == "spiky") {
    std::vector<Pt> tuft = {{cx - r * 1.05f, cy - r * 0.05f}};
    // Seven points fan out over the top of the head, from 1.05 pi to 1.95 pi, which is upwards
    // because y grows downwards. Even ones reach 1.35r and odd ones 1.05r, giving four spikes with
    // three notches between them.
    for (int i = 0; i <= 6; ++i) {
      float t = float(i) / 6;
      float a = kPi * (1.05f + 0.9f * t);
      float rr = i % 2 ? r * 1.05f : r * 1.35f;
      tuft.push_back({cx + std::cos(a) * rr, cy - r * 0.1f + std::sin(a) * rr});
    }
    tuft.push_back({cx + r * 1.05f, cy - r * 0.05f});
    // These last two points lead back across the forehead and form the hairline, leaving the face
    // free.
    tuft.push_back({cx + r * 0.6f, cy - r * 0.45f});
    tuft.push_back({cx - r * 0.5f, cy - r * 0.5f});
    litShape(c, grow(polygon(tuft), 1), box, hair, {r * 0.2f, 1.8f, 0.3f, 0.3f});
  } else if (style == "hood") {
    // The ellipse cuts the opening for the face out of a circle larger than the head.
    litShape(c,
             subtract(circle(cx, cy - r * 0.1f, r * 1.18f), ellipse(cx, cy + r * 0.2f, r * 0.85f, r * 0.95f)),
             box, hex(who.outfit), {r * 0.2f, 1.8f, 0.2f, 0.3f});
  } else if (style != "bald") {
    // A disc slightly larger than the head is kept only above the hairline at cy - 0.35r. The
    // extra circle lets a fringe hang down on the left as far as cy + 0.1r; the eyes are painted
    // later and stay in front of it.
    Sdf cap = intersect(circle(cx, cy - r * 0.05f, r * 1.08f),
                        unite(roundBox(cx - r * 1.2f, cy - r * 1.3f, cx + r * 1.2f, cy - r * 0.35f, 0),
                              circle(cx - r * 0.45f, cy - r * 0.3f, r * 0.4f)));
    litShape(c, cap, box, hair, {r * 0.2f, 1.8f, 0.35f, 0.3f});
  } else {
    c.fill(intersect(head, ellipse(cx, cy - r * 0.55f, r * 0.5f, r * 0.3f)), {1, 1, 1, 0.25f}, box);
  }
  // Not part of the chain above, so the hair is already there and the cap goes over it. The peak
  // reaches from -0.2r to 1.3r, which turns the cap to the right.
  if (style == "cap") {
    litShape(c,
             intersect(circle(cx, cy - r * 0.1f, r * 1.05f),
                       roundBox(cx - r * 1.2f, cy - r * 1.3f, cx + r * 1.2f, cy - r * 0.4f, 0)),
             box, hex(who.outfit), {r * 0.15f, 1.6f, 0.3f, 0.3f});
    litShape(c, roundBox(cx - r * 0.2f, cy - r * 0.52f, cx + r * 1.3f, cy - r * 0.36f, 3), box,
             darken(hex(who.outfit), 0.2f), {2, 1.2f, 0.2f, 0.2f});
  }
  // The bar is wider than the head, and the intersect ends it at the face's edge. It comes after
  // the hair so that it lies on top.
  if (extra == "headband")
    c.fill(intersect(head, roundBox(cx - r * 1.1f, cy - r * 0.5f, cx + r * 1.1f, cy - r * 0.32f, 0)),
           hex(who.accent), box);
  if (extra == "crown")
    litShape(c,
             polygon({{cx - r * 0.55f, cy - r * 0.78f},
                      {cx - r * 0.6f, cy - r * 1.35f},
                      {cx - r * 0.28f, cy - r * 1.05f},
                      {cx, cy - r * 1.45f},
                      {cx + r * 0.28f, cy - r * 1.05f},
                      {cx + r * 0.6f, cy - r * 1.35f},
                      {cx + r * 0.55f, cy - r * 0.78f}}),
             box, hex(who.accent), {3, 1.4f, 0.5f, 0.2f});
  if (extra == "hat") {
    litShape(c, roundBox(cx - r * 1.35f, cy - r * 0.72f, cx + r * 1.35f, cy - r * 0.5f, 4), box,
             hex(who.accent), {3, 1.6f, 0.2f, 0.3f});
    litShape(c, roundBox(cx - r * 0.75f, cy - r * 1.5f, cx + r * 0.75f, cy - r * 0.6f, 6), box,
             hex(who.accent), {4, 1.6f, 0.3f, 0.3f});
  }
  // Face.
  Colour iris = style == "hood" ? hex(0xe83a3a) : hex(0x3a2a20);
  eyes(c, cx, cy + r * 0.05f, r * 0.7f, r * 0.17f, iris, mood);
  // The lower circle reaches 1.1r below the centre, a little past the chin. The box removes
  // everything above cy + 0.35r, which keeps the beard clear of the eyes.
  if (extra == "beard")
    litShape(c,
             intersect(grow(circle(cx, cy + r * 0.25f, r * 0.85f), 0),
                       roundBox(cx - r, cy + r * 0.35f, cx + r, cy + r * 1.4f, 0)),
             box, hair, {4, 1.6f, 0.2f, 0.3f});
  // The moustache takes the place of the mouth, so these people show their mood through the eyes
  // alone. For the others Calm is drawn with the Happy mouth, which gives a resting face a
  // friendly smile.
  if (extra == "moustache" || extra == "beard")
    litShape(c,
             unite(ellipse(cx - r * 0.2f, cy + r * 0.42f, r * 0.22f, r * 0.1f),
                   ellipse(cx + r * 0.2f, cy + r * 0.42f, r * 0.22f, r * 0.1f)),
             box, darken(hair, 0.15f), {2, 1.2f, 0.2f, 0.2f});
  else
    mouth(c, cx, cy + r * 0.5f, r * 0.35f, mood == Calm ? Happy : mood, false);
  if (style != "hood")
    blush(c, cx, cy + r * 0.32f, r * 1.1f, r * 0.13f);
}

// Shoulders and chest below a head.
void drawBust(Canvas &c, const PersonLook &who, float cx, float top, float w, float h) {
  Box box{0, 0, float(c.width()), float(c.height())};
  Colour outfit = hex(who.outfit);
  // The box is 1.4 times as tall as h so that its rounded lower corners fall outside a portrait.
  // At 180 by 200 it ends near y = 288 and the canvas edge cuts the chest off straight.
  litShape(c, roundBox(cx - w / 2, top, cx + w / 2, top + h * 1.4f, w * 0.35f), box, outfit,
           {w * 0.08f, 2, 0.2f, 0.35f});
  c.fill(polygon({{cx - w * 0.14f, top}, {cx + w * 0.14f, top}, {cx, top + h * 0.35f}}), hex(who.skin), box);
  // The std::string is needed: comparing the two char pointers would compare addresses and not the
  // text.
  if (std::string(who.extra) == "scarf")
    litShape(c,
             unite(roundBox(cx - w * 0.3f, top - h * 0.05f, cx + w * 0.3f, top + h * 0.16f, h * 0.08f),
                   roundBox(cx + w * 0.08f, top + h * 0.05f, cx + w * 0.24f, top + h * 0.6f, 4)),
             box, hex(who.accent), {4, 1.6f, 0.3f, 0.3f});
}

// A character's portrait: head and shoulders, optionally in a round frame.
Canvas portrait(const Params &p) {
  float w = p.num("w", 180), h = p.num("h", 200);
  const PersonLook &who = person(p.str("who", "CH01"));
  Mood mood = moodOf(p.str("mood", "calm"));
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  // The shorter side sets the head's size, so a narrow or a flat portrait still holds the whole
  // face.
  float r = std::min(w, h) * 0.27f;
  float cx = w / 2, cy = h * 0.42f;
  // Beast speakers take this way out and ignore the mood. They are drawn at level 0, without the
  // glow.
  if (int beast = beastSpeaker(p.str("who")); beast >= 0) {
    drawBeast(layer, cx, h * 0.5f, std::min(w, h) * 0.85f, beast, 0);
  } else {
    // The bust comes first, so that the chin, beard and long hair lie over the collar.
    drawBust(layer, who, cx, cy + r * 0.85f, r * 2.6f, h - cy);
    drawHead(layer, who, cx, cy, r, mood);
  }
  // The round form returns on its own path and gets a ring in place of the drop shadow.
  if (p.integer("round")) {
    Sdf disc = circle(w / 2, h / 2, std::min(w, h) / 2 - 4);
    Canvas framed{int(w), int(h)};
    framed.fill(disc, [&](float, float y, float) { return mix(hex(0xfff4dc), hex(0xf0c880), y / h); });
    // The figure moves down by 6% of the height, 12 pixels for 200, to sit better in the circle.
    framed.draw(layer, 0, int(h * 0.06f));
    framed.clip(disc);
    Canvas out{int(w), int(h)};
    out.draw(framed, 0, 0);
    // The ring goes on after the clip and on a new canvas, so the clip doesn't trim it. It stays
    // at least 3 pixels wide for small avatars.
    out.stroke(disc, std::max(3.0f, w * 0.05f), hex(0x8a5a34));
    return out;
  }
  withShadow(c, layer, 2, 3, 3, 0.35f);
  return c;
}

// Pieces of the three playable characters for their skeletal animations. Every piece is
// drawn upright, its joint near the top centre (see the art manifest for the sizes).
Canvas bodyPart(const Params &p) {
  // Each piece is painted straight onto c without a shadow. A part name that matches nothing
  // leaves the canvas empty and reports no error.
  const PersonLook &who = person(p.str("who", "CH01"));
  std::string part = p.str("part", "head");
  float w = p.num("w", 64), h = p.num("h", 64);
  Canvas c{int(w), int(h)};
  Box box{0, 0, w, h};
  Colour outfit = hex(who.outfit), skin = hex(who.skin);
  if (part == "head") {
    // The head sits below the middle to make room for the hair. At 64 by 64 the centre is at y =
    // 35 and r is 23; the spikes reach about 31 above it and still fit.
    drawHead(c, who, w / 2, h * 0.55f, std::min(w, h) * 0.36f, moodOf(p.str("mood", "calm")));
  } else if (part == "body") {
    litShape(c, roundBox(w * 0.12f, h * 0.04f, w * 0.88f, h * 0.96f, w * 0.22f), box, outfit,
             {5, 1.8f, 0.2f, 0.35f});
    c.fill(roundBox(w * 0.12f, h * 0.68f, w * 0.88f, h * 0.8f, 2), hex(0x5a3620), box);
    c.fill(roundBox(w * 0.42f, h * 0.66f, w * 0.58f, h * 0.82f, 2), hex(0xf5c542), box);
    // Only the wrapped part of the scarf is drawn here, without the hanging end that drawBust
    // adds.
    if (std::string(who.extra) == "scarf")
      litShape(c, roundBox(w * 0.15f, 0, w * 0.85f, h * 0.16f, 5), box, hex(who.accent),
               {3, 1.4f, 0.3f, 0.3f});
  } else if (part == "arm" || part == "thigh") {
    // Sleeves take the person's colour, while the trousers of thigh and shin share a fixed grey
    // for everyone.
    Colour col = part == "arm" ? outfit : darken(hex(0x4a4a60), 0.1f);
    litShape(c, roundBox(w * 0.15f, h * 0.02f, w * 0.85f, h * 0.98f, w * 0.35f), box, col,
             {4, 1.6f, 0.2f, 0.3f});
  } else if (part == "forearm") {
    litShape(c, roundBox(w * 0.18f, h * 0.02f, w * 0.82f, h * 0.72f, w * 0.3f), box, darken(outfit, 0.1f),
             {4, 1.6f, 0.2f, 0.3f});
    // The hand is painted after the sleeve so that it covers the sleeve's end.
    litShape(c, circle(w / 2, h * 0.8f, w * 0.36f), box, skin, {4, 1.6f, 0.2f, 0.2f});
  } else if (part == "shin") {
    litShape(c, roundBox(w * 0.2f, h * 0.02f, w * 0.8f, h * 0.7f, w * 0.28f), box, hex(0x4a4a60),
             {4, 1.6f, 0.2f, 0.3f});
    // The shoe sticks out 0.18w to the right of the leg and only 0.12w to the left, so the foot
    // points right. It starts at 0.62h, above the leg's end at 0.7h, to leave no gap.
    litShape(c, roundBox(w * 0.08f, h * 0.62f, w * 0.98f, h * 0.98f, w * 0.18f), box, hex(0x5a3620),
             {4, 1.6f, 0.3f, 0.3f});
  }
  return c;
}

} // namespace

// Goes through Params like a recipe line, so the defaults of portrait apply: a calm mood and no
// round frame.
Canvas portraitPicture(const std::string &who, float w, float h) {
  Params p;
  p.set("who", who);
  p.set("w", std::to_string(w));
  p.set("h", std::to_string(h));
  return portrait(p);
}

// With no mood set, enemy uses its default and the picture is the angry one.
Canvas enemyPicture(const std::string &kind, float size) {
  Params p;
  p.set("kind", kind);
  p.set("size", std::to_string(size));
  return enemy(p);
}

// The functions above are local to this source, so these keys and the two picture functions are
// the way in from outside. The keys are what callers look up; renaming one breaks the lines that
// use it.
void addCreatureRecipes(Recipes &r) {
  r.pictures["enemy"] = enemy;
  r.pictures["helmet"] = helmet;
  r.pictures["beast-card"] = card;
  r.pictures["beast-shadow"] = cardShadow;
  r.pictures["beast-locked"] = lockedCard;
  r.pictures["beast-face"] = beastFace;
  r.pictures["beast-slot"] = beastSlot;
  r.pictures["portrait"] = portrait;
  r.pictures["body-part"] = bodyPart;
}

} // namespace artgen
