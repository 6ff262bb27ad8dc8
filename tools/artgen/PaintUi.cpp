// The interface kit: panels, buttons (normal, pressed, disabled), check boxes, bars, dots,
// frames and the icons used on them.
#include "tools/artgen/Paint.h"
#include "tools/artgen/Recipes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// Paints the lit disc first, then an inner ring at 0.68 of the radius, then the sign, so later
// strokes lie on top of the face. The ring's width is r * 0.1 but stops shrinking at 1 pixel: a
// coin of radius 6 would get 0.6 and is drawn with 1.
void coin(Canvas &c, float cx, float cy, float r) {
  Box box = around(cx, cy, r);
  litShape(c, circle(cx, cy, r), box, hex(0xf5c542), {r * 0.3f, 1.6f, 0.5f, 0.3f});
  c.stroke(circle(cx, cy, r * 0.68f), std::max(1.0f, r * 0.1f), hex(0xc08a20), box);
  c.text("$", cx, cy, {r * 1.0f, hex(0xb07a10), {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {0, 0, 0, 0}, 0, true, 1});
}

// The outline is one zigzag whose lower half is nearly the upper half turned by 180 degrees about
// (cx, cy), so the bolt stays centred there. s is its full height, from cy - s / 2 to cy + s / 2.
void lightning(Canvas &c, float cx, float cy, float s, Colour col) {
  Sdf bolt = polygon({{cx + s * 0.15f, cy - s * 0.5f},
                      {cx - s * 0.3f, cy + s * 0.08f},
                      {cx - s * 0.02f, cy + s * 0.08f},
                      {cx - s * 0.15f, cy + s * 0.5f},
                      {cx + s * 0.3f, cy - s * 0.1f},
                      {cx + s * 0.02f, cy - s * 0.1f}});
  litShape(c, bolt, around(cx, cy, s), col, {s * 0.08f, 1.4f, 0.4f, 0.2f});
}

// The arrow is laid out pointing up (y grows downwards) and then turned about its own centre, so
// one outline serves four directions. The outline is grown by 0.03 s after it is built, which puts
// the tip at 0.51 s from the centre; the box is made with 0.55 s to leave room for that.
void arrowShape(Canvas &c, float cx, float cy, float s, float degrees, Colour col) {
  Sdf a = rotated(grow(polygon({{cx, cy - s * 0.48f},
                                {cx + s * 0.42f, cy + s * 0.02f},
                                {cx + s * 0.16f, cy + s * 0.02f},
                                {cx + s * 0.16f, cy + s * 0.46f},
                                {cx - s * 0.16f, cy + s * 0.46f},
                                {cx - s * 0.16f, cy + s * 0.02f},
                                {cx - s * 0.42f, cy + s * 0.02f}}),
                       s * 0.03f),
                  cx, cy, degrees);
  litShape(c, a, around(cx, cy, s * 0.55f), col, {s * 0.1f, 1.6f, 0.45f, 0.25f});
}

} // namespace

// Paints one icon centred on (cx, cy) straight onto c, with no shadow; the recipes below add
// theirs by painting on a layer first. Shapes are laid out in units of r, 0.42 of s, while the box
// is made with 0.6 s, about 1.43 r, so parts may reach a little past r. Within a branch the order
// of calls is the stacking order. A kind that matches no branch draws nothing and reports nothing,
// so a misspelt name gives an empty picture.
void drawIcon(Canvas &c, const std::string &kind, float cx, float cy, float s) {
  Box box = around(cx, cy, s * 0.6f);
  float r = s * 0.42f;
  Colour ink = hex(0x3b2314);
  if (kind == "coin") {
    coin(c, cx, cy, r);
  } else if (kind == "coins") {
    // The two lower coins go first so that the upper one overlaps them both.
    coin(c, cx - r * 0.45f, cy + r * 0.25f, r * 0.7f);
    coin(c, cx + r * 0.45f, cy + r * 0.3f, r * 0.7f);
    coin(c, cx, cy - r * 0.3f, r * 0.7f);
  } else if (kind == "fruit") {
    // The two circles are joined before lighting, so they are shaded as one silhouette instead of
    // as two overlapping discs with a seam.
    litShape(c,
             unite(circle(cx - r * 0.3f, cy + r * 0.1f, r * 0.62f),
                   circle(cx + r * 0.3f, cy + r * 0.1f, r * 0.62f)),
             box, hex(0xf0603c), {r * 0.3f, 1.6f, 0.5f, 0.3f});
    c.fill(segment({cx, cy - r * 0.45f}, {cx + r * 0.1f, cy - r * 0.95f}, r * 0.12f), hex(0x6a4020), box);
    litShape(c, ellipse(cx + r * 0.4f, cy - r * 0.75f, r * 0.35f, r * 0.16f), box, hex(0x4cbb47),
             {3, 1.2f, 0.3f, 0.2f});
  } else if (kind == "bullet" || kind == "pr01") {
    // Centres are 0.5 r apart and a case is 0.4 r wide, which leaves a gap of 0.1 r between
    // neighbours. For s = 64, r is 26.88 and the gap about 2.7 pixels.
    for (int i = -1; i <= 1; ++i) {
      float x = cx + float(i) * r * 0.5f;
      litShape(c, roundBox(x - r * 0.2f, cy - r * 0.3f, x + r * 0.2f, cy + r * 0.85f, r * 0.05f), box,
               hex(0xd9a93a), {2, 1.2f, 0.4f, 0.2f});
      // A round nose joined to a square-cornered base. The base reaches down to cy - 0.25 r, past
      // the case's top at cy - 0.3 r, so no slit shows between the two.
      litShape(c,
               unite(circle(x, cy - r * 0.45f, r * 0.2f),
                     roundBox(x - r * 0.2f, cy - r * 0.5f, x + r * 0.2f, cy - r * 0.25f, 0)),
               box, hex(0xc07a40), {2, 1.2f, 0.5f, 0.2f});
    }
  } else if (kind == "stamina" || kind == "pr00") {
    litShape(c, polygon(heartPoints(cx, cy, r * 1.05f)), box, hex(0xff5a6a), {r * 0.3f, 1.6f, 0.5f, 0.3f});
    lightning(c, cx, cy + r * 0.05f, r * 1.0f, hex(0xfff27a));
  } else if (kind == "stamina-full") {
    // The glow has to come before the heart: painted afterwards it would wash over the face. Both
    // use the same outline, so change the 1.05 factor in both places.
    glow(c, polygon(heartPoints(cx, cy, r * 1.05f)), {1, 0.95f, 0.5f, 0.9f}, r * 0.3f);
    litShape(c, polygon(heartPoints(cx, cy, r * 1.05f)), box, hex(0xffb030), {r * 0.3f, 1.6f, 0.5f, 0.3f});
    lightning(c, cx, cy + r * 0.05f, r * 1.0f, hex(0xffffff));
  } else if (kind == "star") {
    fivePointStar(c, cx, cy, r * 1.1f, hex(0xffd23a));
  } else if (kind == "star-empty") {
    fivePointStar(c, cx, cy, r * 1.1f, hex(0x6a5a4a));
  } else if (kind == "lock") {
    // The shackle is stroked before the body, which starts at cy - 0.25 r and so hides the
    // shackle's closed lower end at cy. Its corner radius equals half its width, which makes the
    // top a half circle.
    c.stroke(roundBox(cx - r * 0.45f, cy - r * 0.95f, cx + r * 0.45f, cy, r * 0.45f), r * 0.2f, hex(0x8a8f98),
             box);
    litShape(c, roundBox(cx - r * 0.75f, cy - r * 0.25f, cx + r * 0.75f, cy + r * 0.8f, r * 0.15f), box,
             hex(0xd9a93a), {r * 0.2f, 1.6f, 0.5f, 0.3f});
    // The keyhole is a disc plus a narrow slot that starts at the disc's centre, so the two merge
    // into one mark.
    c.fill(circle(cx, cy + r * 0.2f, r * 0.15f), hex(0x4a3410), box);
    c.fill(roundBox(cx - r * 0.06f, cy + r * 0.2f, cx + r * 0.06f, cy + r * 0.55f, 1), hex(0x4a3410), box);
  } else if (kind == "crown-gold" || kind == "crown-silver" || kind == "crown-copper") {
    // The three crowns differ in this colour alone; copper is what remains once gold and silver
    // are ruled out, so a fourth metal needs its own test here as well as in the branch condition.
    Colour col = kind == "crown-gold"     ? hex(0xf5c542)
                 : kind == "crown-silver" ? hex(0xc8d0dc)
                                          : hex(0xd08a50);
    Sdf crown = polygon({{cx - r, cy + r * 0.6f},
                         {cx - r, cy - r * 0.5f},
                         {cx - r * 0.5f, cy},
                         {cx, cy - r * 0.8f},
                         {cx + r * 0.5f, cy},
                         {cx + r, cy - r * 0.5f},
                         {cx + r, cy + r * 0.6f}});
    litShape(c, crown, box, col, {r * 0.2f, 1.6f, 0.5f, 0.3f});
    // Jewels sit 0.05 r above the three tips: the middle tip is at 0.8 r and its jewel at 0.85 r,
    // the outer tips at 0.5 r and theirs at 0.55 r. Comparing x with 0 is exact because the values
    // are literals.
    for (float x : {-1.0f, 0.0f, 1.0f})
      c.fill(circle(cx + x * r, cy - r * (x == 0 ? 0.85f : 0.55f), r * 0.14f), hex(0xe8453c), box);
  } else if (kind == "key") {
    // The bow is stroked as a ring, the shaft runs from it down to the right, and the two short
    // segments that follow are the teeth, which start on or near the shaft and stick out up and to
    // the right.
    c.stroke(circle(cx - r * 0.45f, cy - r * 0.3f, r * 0.35f), r * 0.18f, hex(0xe0b040), box);
    c.fill(segment({cx - r * 0.2f, cy - r * 0.05f}, {cx + r * 0.7f, cy + r * 0.75f}, r * 0.18f),
           hex(0xe0b040), box);
    c.fill(segment({cx + r * 0.35f, cy + r * 0.45f}, {cx + r * 0.55f, cy + r * 0.25f}, r * 0.14f),
           hex(0xe0b040), box);
    c.fill(segment({cx + r * 0.55f, cy + r * 0.62f}, {cx + r * 0.75f, cy + r * 0.42f}, r * 0.14f),
           hex(0xe0b040), box);
  } else if (kind == "card") {
    // Just the card is tilted; the star is painted afterwards, upright, on the shared centre.
    litShape(c,
             rotated(roundBox(cx - r * 0.6f, cy - r * 0.85f, cx + r * 0.6f, cy + r * 0.85f, r * 0.12f), cx,
                     cy, -8),
             box, hex(0x4f8ee0), {r * 0.12f, 1.4f, 0.4f, 0.3f});
    fivePointStar(c, cx, cy, r * 0.4f, hex(0xffd23a));
  } else if (kind == "video") {
    litShape(c, roundBox(cx - r, cy - r * 0.6f, cx + r, cy + r * 0.6f, r * 0.12f), box, hex(0x3a3a48),
             {3, 1.4f, 0.3f, 0.3f});
    // Stepping by 2 visits -1 and 1 and skips 0, giving a left and a right reel. The same idiom is
    // used for the close and pause icons.
    for (int side = -1; side <= 1; side += 2) {
      c.fill(circle(cx + float(side) * r * 0.45f, cy, r * 0.3f), hex(0xd8d8e0), box);
      c.fill(circle(cx + float(side) * r * 0.45f, cy, r * 0.1f), hex(0x3a3a48), box);
    }
  } else if (kind == "clue") {
    // The page is off centre, from -0.7 r to 0.6 r, which leaves room at the lower right for the
    // handle of the magnifying glass, which runs out to 0.85 r.
    litShape(c, roundBox(cx - r * 0.7f, cy - r * 0.9f, cx + r * 0.6f, cy + r * 0.8f, r * 0.1f), box,
             hex(0xf6e3b8), {3, 1.4f, 0.2f, 0.2f});
    // Text lines at -0.45 r, -0.1 r and 0.25 r from the centre. The lens ring is stroked after
    // them and therefore crosses the lower ones.
    for (int i = 0; i < 3; ++i)
      c.fill(segment({cx - r * 0.45f, cy - r * 0.45f + float(i) * r * 0.35f},
                     {cx + r * 0.3f, cy - r * 0.45f + float(i) * r * 0.35f}, r * 0.08f),
             hex(0x8a6a4a), box);
    c.stroke(circle(cx + r * 0.25f, cy + r * 0.2f, r * 0.35f), r * 0.12f, hex(0x5a3620), box);
    c.fill(segment({cx + r * 0.5f, cy + r * 0.45f}, {cx + r * 0.85f, cy + r * 0.85f}, r * 0.16f),
           hex(0x5a3620), box);
  } else if (kind == "phone") {
    litShape(c, roundBox(cx - r * 0.5f, cy - r * 0.9f, cx + r * 0.5f, cy + r * 0.9f, r * 0.15f), box,
             hex(0x4a4a58), {3, 1.4f, 0.3f, 0.3f});
    c.fill(roundBox(cx - r * 0.38f, cy - r * 0.7f, cx + r * 0.38f, cy + r * 0.4f, 2), hex(0x7ec8f0), box);
    c.fill(circle(cx, cy + r * 0.62f, r * 0.12f), hex(0xd8d8e0), box);
  } else if (kind == "badge") {
    // Two mirrored ribbons that cross below the top edge, the blue one over the red. They end at
    // cy - 0.2 r, under the medal whose top is at cy - 0.4 r, so the medal must be painted after
    // them.
    c.fill(polygon({{cx - r * 0.5f, cy - r},
                    {cx - r * 0.1f, cy - r},
                    {cx + r * 0.1f, cy - r * 0.2f},
                    {cx - r * 0.3f, cy - r * 0.2f}}),
           hex(0xe8453c), box);
    c.fill(polygon({{cx + r * 0.5f, cy - r},
                    {cx + r * 0.1f, cy - r},
                    {cx - r * 0.1f, cy - r * 0.2f},
                    {cx + r * 0.3f, cy - r * 0.2f}}),
           hex(0x3f8fe8), box);
    litShape(c, circle(cx, cy + r * 0.25f, r * 0.65f), box, hex(0xf5c542), {r * 0.2f, 1.6f, 0.5f, 0.3f});
    fivePointStar(c, cx, cy + r * 0.25f, r * 0.38f, hex(0xfff1c0));
  } else if (kind == "chest" || kind == "chest-open") {
    bool open = kind == "chest-open";
    // These bounds serve the body's shape, its paint box and the ends of the gold bands, so moving
    // the body here keeps the bands attached.
    Box body{cx - r, cy - r * 0.05f, cx + r, cy + r * 0.8f};
    // The open lid and the light go behind the body and are painted before it. The lid ends at cy
    // - 0.35 r and the body starts at cy - 0.05 r, and the glow shows through that gap.
    if (open) {
      glow(c, ellipse(cx, cy - r * 0.1f, r * 0.8f, r * 0.3f), {1, 0.95f, 0.5f, 0.9f}, r * 0.5f);
      litShape(c, roundBox(cx - r, cy - r * 0.95f, cx + r, cy - r * 0.35f, r * 0.2f), box, hex(0xc0763a),
               {3, 1.4f, 0.2f, 0.3f});
    }
    litShape(c, roundBox(body.x0, body.y0, body.x1, body.y1, r * 0.1f), body, hex(0xa8612e),
             {4, 1.6f, 0.2f, 0.3f});
    // The closed lid goes over the body instead, and reaches 0.1 r below the body's top edge so
    // that the joint is covered.
    if (!open)
      litShape(c, roundBox(cx - r, cy - r * 0.6f, cx + r, cy + r * 0.05f, r * 0.4f), box, hex(0xc0763a),
               {4, 1.6f, 0.4f, 0.3f});
    // On a closed chest the bands run from the top of the lid; on an open one they start at the
    // body, since the raised lid is a separate piece.
    for (float x : {cx - r * 0.55f, cx + r * 0.55f})
      c.fill(roundBox(x - r * 0.08f, open ? body.y0 : cy - r * 0.6f, x + r * 0.08f, body.y1, 1),
             hex(0xf2c14e), box);
    litShape(c, roundBox(cx - r * 0.16f, cy - r * 0.15f, cx + r * 0.16f, cy + r * 0.2f, 2), box,
             hex(0xf5c542), {2, 1, 0.5f, 0.2f});
  } else if (kind == "attention") {
    litShape(c, circle(cx, cy, r), box, hex(0xe8453c), {r * 0.3f, 1.6f, 0.5f, 0.3f});
    c.text("!", cx, cy, titleStyle(r * 1.5f, hex(0xffffff)));
  } else if (kind == "spinner") {
    // Ten dots 36 degrees apart, starting at the right and going clockwise because y grows
    // downwards. Size and opacity rise together along the way, from 0.1 r and 0.25 for the first
    // dot to 0.208 r and 0.925 for the last, which gives the trail a head and a tail even in a
    // still picture.
    for (int i = 0; i < 10; ++i) {
      float a = 2 * kPi * float(i) / 10;
      float x = cx + std::cos(a) * r * 0.75f, y = cy + std::sin(a) * r * 0.75f;
      c.fill(circle(x, y, r * (0.1f + 0.012f * float(i))),
             withAlpha(hex(0xfff1c8), 0.25f + 0.075f * float(i)), box);
    }
  } else if (kind == "hand") {
    // Palm and raised finger are joined into one shape, so the light does not draw an edge where
    // they overlap.
    Sdf hand = unite(roundBox(cx - r * 0.5f, cy - r * 0.1f, cx + r * 0.55f, cy + r * 0.9f, r * 0.3f),
                     roundBox(cx - r * 0.5f, cy - r * 0.95f, cx - r * 0.1f, cy + r * 0.2f, r * 0.2f));
    litShape(c, hand, box, hex(0xffe0c0), {r * 0.15f, 1.8f, 0.4f, 0.2f});
    // The finger creases have a fixed width of 1.2 pixels, unlike the rest of the hand, which
    // scales with r.
    for (int i = 0; i < 2; ++i)
      c.fill(segment({cx + float(i) * r * 0.3f, cy + r * 0.05f}, {cx + float(i) * r * 0.3f, cy + r * 0.35f},
                     1.2f),
             hex(0xc09070), box);
  } else if (kind == "clock") {
    litShape(c, circle(cx, cy, r), box, hex(0xfff4dc), {r * 0.15f, 2, 0.4f, 0.2f});
    c.stroke(circle(cx, cy, r), r * 0.12f, hex(0x8a5a34), box);
    c.fill(segment({cx, cy}, {cx, cy - r * 0.65f}, r * 0.1f), ink, box);
    c.fill(segment({cx, cy}, {cx + r * 0.45f, cy + r * 0.1f}, r * 0.1f), ink, box);
  } else if (kind == "sword") {
    c.fill(polygon({{cx - r * 0.12f, cy + r * 0.35f},
                    {cx - r * 0.12f, cy - r * 0.8f},
                    {cx, cy - r},
                    {cx + r * 0.12f, cy - r * 0.8f},
                    {cx + r * 0.12f, cy + r * 0.35f}}),
           hex(0xdde4ee), box);
    c.fill(roundBox(cx - r * 0.45f, cy + r * 0.35f, cx + r * 0.45f, cy + r * 0.48f, 2), hex(0xd9a93a), box);
    c.fill(roundBox(cx - r * 0.08f, cy + r * 0.48f, cx + r * 0.08f, cy + r * 0.95f, 2), hex(0x6a3a1e), box);
  } else if (kind == "trophy") {
    // The cup is a box with an ellipse for its bottom, which reaches cy + 0.3 r. The stem starts
    // at 0.2 r, so it overlaps the cup by 0.1 r and then meets the foot exactly at 0.6 r.
    litShape(c,
             unite(roundBox(cx - r * 0.6f, cy - r * 0.9f, cx + r * 0.6f, cy - r * 0.2f, r * 0.1f),
                   ellipse(cx, cy - r * 0.2f, r * 0.6f, r * 0.5f)),
             box, hex(0xf5c542), {r * 0.2f, 1.6f, 0.5f, 0.3f});
    c.fill(roundBox(cx - r * 0.1f, cy + r * 0.2f, cx + r * 0.1f, cy + r * 0.6f, 1), hex(0xc08a20), box);
    litShape(c, roundBox(cx - r * 0.5f, cy + r * 0.6f, cx + r * 0.5f, cy + r * 0.9f, 3), box, hex(0x8a5a34),
             {3, 1.2f, 0.3f, 0.2f});
  } else if (kind == "question") {
    litShape(c, circle(cx, cy, r), box, hex(0x3f8fe8), {r * 0.3f, 1.6f, 0.5f, 0.3f});
    c.text("?", cx, cy, titleStyle(r * 1.4f, hex(0xffffff)));
  } else if (kind == "close") {
    // k flips the slope: -1 draws the diagonal from lower left to upper right, 1 the other one.
    for (int k = -1; k <= 1; k += 2)
      c.fill(segment({cx - r * 0.5f, cy - float(k) * r * 0.5f}, {cx + r * 0.5f, cy + float(k) * r * 0.5f},
                     r * 0.3f),
             hex(0xffffff), box);
  } else if (kind == "plus" || kind == "minus") {
    // The horizontal stroke is shared; plus adds a vertical one of the same length and thickness.
    c.fill(roundBox(cx - r * 0.6f, cy - r * 0.15f, cx + r * 0.6f, cy + r * 0.15f, r * 0.1f), hex(0xffffff),
           box);
    if (kind == "plus")
      c.fill(roundBox(cx - r * 0.15f, cy - r * 0.6f, cx + r * 0.15f, cy + r * 0.6f, r * 0.1f), hex(0xffffff),
             box);
  } else if (kind == "pause") {
    for (int side = -1; side <= 1; side += 2)
      c.fill(roundBox(cx + float(side) * r * 0.3f - r * 0.15f, cy - r * 0.55f,
                      cx + float(side) * r * 0.3f + r * 0.15f, cy + r * 0.55f, 2),
             hex(0xffffff), box);
  } else if (kind == "left" || kind == "right" || kind == "up" || kind == "down") {
    // Angles are relative to the upward arrow of arrowShape, positive to the right; up is the
    // remaining case and gets 0.
    float deg = kind == "left" ? -90 : kind == "right" ? 90 : kind == "down" ? 180 : 0;
    // The arrow is sized from s and not from r: its tip lies 0.51 * 0.9 s, about 0.46 s, from the
    // centre, slightly beyond the 0.42 s that r stands for.
    arrowShape(c, cx, cy, s * 0.9f, deg, hex(0xffd23a));
  } else if (kind == "music" || kind == "sound") {
    if (kind == "music") {
      c.fill(circle(cx - r * 0.35f, cy + r * 0.5f, r * 0.28f), hex(0xffffff), box);
      c.fill(roundBox(cx - r * 0.15f, cy - r * 0.7f, cx - r * 0.05f, cy + r * 0.5f, 1), hex(0xffffff), box);
      c.fill(polygon({{cx - r * 0.15f, cy - r * 0.7f},
                      {cx + r * 0.55f, cy - r * 0.45f},
                      {cx + r * 0.55f, cy - r * 0.2f},
                      {cx - r * 0.15f, cy - r * 0.45f}}),
             hex(0xffffff), box);
    } else {
      c.fill(polygon({{cx - r * 0.7f, cy - r * 0.25f},
                      {cx - r * 0.35f, cy - r * 0.25f},
                      {cx + r * 0.05f, cy - r * 0.65f},
                      {cx + r * 0.05f, cy + r * 0.65f},
                      {cx - r * 0.35f, cy + r * 0.25f},
                      {cx - r * 0.7f, cy + r * 0.25f}}),
             hex(0xffffff), box);
      // Two sound waves, each a ring 0.1 r thick (0.5 r to 0.6 r, then 0.8 r to 0.9 r). The box
      // keeps the part to the right of cx + 0.2 r, which turns the rings into arcs clear of the
      // loudspeaker.
      for (int i = 1; i <= 2; ++i)
        c.fill(intersect(subtract(circle(cx + r * 0.05f, cy, r * (0.3f + 0.3f * float(i))),
                                  circle(cx + r * 0.05f, cy, r * (0.2f + 0.3f * float(i)))),
                         roundBox(cx + r * 0.2f, cy - r, cx + r * 1.2f, cy + r, 0)),
               hex(0xffffff), box);
    }
  } else if (kind == "gear") {
    // The hole is cut after the toothed outline has been grown by 1 pixel; cutting it first would
    // let the growth narrow the hole.
    Sdf g =
        subtract(grow(polygon(starPoints(cx, cy, r * 0.95f, r * 0.72f, 8, 0)), 1), circle(cx, cy, r * 0.3f));
    litShape(c, g, box, hex(0xc8d0dc), {r * 0.15f, 1.6f, 0.4f, 0.3f});
  } else if (kind == "dice") {
    litShape(c, roundBox(cx - r * 0.8f, cy - r * 0.8f, cx + r * 0.8f, cy + r * 0.8f, r * 0.2f), box,
             hex(0xfff4dc), {3, 1.6f, 0.4f, 0.2f});
    // One offset is used for both x and y, which puts the three pips on the diagonal.
    for (float dx : {-0.4f, 0.0f, 0.4f})
      c.fill(circle(cx + dx * r, cy + dx * r, r * 0.13f), ink, box);
  } else if (kind == "bag") {
    litShape(c, roundBox(cx - r * 0.75f, cy - r * 0.3f, cx + r * 0.75f, cy + r * 0.85f, r * 0.2f), box,
             hex(0xd08a40), {4, 1.6f, 0.3f, 0.3f});
    c.stroke(roundBox(cx - r * 0.35f, cy - r * 0.85f, cx + r * 0.35f, cy - r * 0.1f, r * 0.3f), r * 0.12f,
             hex(0x8a5a34), box);
  } else if (kind == "home") {
    litShape(c,
             polygon({{cx, cy - r * 0.9f},
                      {cx + r * 0.9f, cy},
                      {cx + r * 0.6f, cy},
                      {cx + r * 0.6f, cy + r * 0.8f},
                      {cx - r * 0.6f, cy + r * 0.8f},
                      {cx - r * 0.6f, cy},
                      {cx - r * 0.9f, cy}}),
             box, hex(0xffffff), {3, 1.4f, 0.2f, 0.2f});
  } else if (kind == "refresh") {
    // The polygon covers everything near the ring except the wedge above the centre between the
    // two upper diagonals, so the intersection leaves three quarters of the ring with its gap at
    // the top. Its outer corners at 2 r only need to lie well beyond the ring's 0.7 r.
    c.fill(intersect(subtract(circle(cx, cy, r * 0.7f), circle(cx, cy, r * 0.42f)),
                     polygon({{cx, cy},
                              {cx + r * 2, cy - r * 2},
                              {cx + r * 2, cy + r * 2},
                              {cx - r * 2, cy + r * 2},
                              {cx - r * 2, cy - r * 2}})),
           hex(0xffffff), box);
    // The arrowhead covers the ring's upper right end, which lies near (0.4 r, -0.4 r) from the
    // centre.
    c.fill(polygon({{cx + r * 0.3f, cy - r * 0.95f},
                    {cx + r * 0.85f, cy - r * 0.55f},
                    {cx + r * 0.25f, cy - r * 0.25f}}),
           hex(0xffffff), box);
  } else if (kind == "gun") {
    drawWeapon(c, 1, {cx - r, cy - r * 0.6f, cx + r, cy + r * 0.6f});
  } else if (kind == "map") {
    litShape(c,
             polygon({{cx - r, cy - r * 0.7f},
                      {cx - r * 0.35f, cy - r * 0.9f},
                      {cx + r * 0.35f, cy - r * 0.7f},
                      {cx + r, cy - r * 0.9f},
                      {cx + r, cy + r * 0.7f},
                      {cx + r * 0.35f, cy + r * 0.9f},
                      {cx - r * 0.35f, cy + r * 0.7f},
                      {cx - r, cy + r * 0.9f}}),
             box, hex(0xf6e3b8), {3, 1.4f, 0.2f, 0.2f});
    c.fill(
        polyline(
            {{cx - r * 0.6f, cy + r * 0.4f}, {cx - r * 0.1f, cy - r * 0.1f}, {cx + r * 0.5f, cy + r * 0.2f}},
            r * 0.1f),
        hex(0xe8453c), box);
  }
}

// Paints weapon n into the rectangle b, muzzle to the right, stretching to whatever proportions b
// has. Numbers outside 1..7 are not rejected: the colour is clamped to the nearest weapon's,
// values below 1 take the pistol branch and values above 7 the submachine gun one.
void drawWeapon(Canvas &c, int n, Box b) {
  // Pistols 1..4 grow in size and barrels; submachine guns 5..7 are long with a magazine.
  float w = b.x1 - b.x0, h = b.y1 - b.y0;
  // X and Y turn fractions of b into canvas positions, so the numbers below read as shares of
  // width and height from the top left corner. Corner radii and line widths that should scale use
  // h instead.
  auto X = [&](float f) { return b.x0 + w * f; };
  auto Y = [&](float f) { return b.y0 + h * f; };
  // Indexed by weapon number. Slot 0 is a filler that the clamp below keeps from being read, and a
  // further weapon needs a new entry together with a new clamp limit.
  static const uint32_t kMetal[8] = {0, 0x7a7f8a, 0x5a6a8a, 0x8a6a4a, 0xc0a040, 0x4a5a4a, 0x5a4a6a, 0x3a3a44};
  Colour metal = hex(kMetal[std::clamp(n, 1, 7)]), grip = hex(0x6a3a1e);
  Box box{b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2};
  if (n <= 4) {
    // The barrel grows by 0.1 of the width per number until the caps stop it. The slide ends at
    // 0.85 for n = 1 and 0.95 for n = 2; for 3 and 4 the sums are 1.05 and 1.15, so both end at
    // 0.98 and differ by colour and by the drum added below.
    float barrel = 0.55f + 0.1f * float(n);
    litShape(c, roundBox(X(0.08f), Y(0.2f), X(std::min(0.98f, barrel + 0.2f)), Y(0.48f), h * 0.06f), box,
             metal, {3, 1.4f, 0.5f, 0.3f});
    if (n >= 2)
      litShape(c, roundBox(X(0.3f), Y(0.48f), X(std::min(0.95f, barrel + 0.15f)), Y(0.62f), h * 0.05f), box,
               darken(metal, 0.2f), {2, 1.2f, 0.4f, 0.3f});
    // The grip is painted after the barrels because its top, at 0.45, reaches under the slide's
    // lower edge at 0.48 and has to cover the joint. The trigger guard then goes over both.
    litShape(c,
             polygon({{X(0.1f), Y(0.45f)}, {X(0.34f), Y(0.45f)}, {X(0.3f), Y(0.95f)}, {X(0.08f), Y(0.92f)}}),
             box, grip, {3, 1.4f, 0.3f, 0.3f});
    c.stroke(roundBox(X(0.3f), Y(0.5f), X(0.45f), Y(0.75f), h * 0.06f), h * 0.05f, darken(metal, 0.4f), box);
    if (n == 4)
      litShape(c, circle(X(0.42f), Y(0.34f), h * 0.16f), box, darken(metal, 0.1f), {3, 1.2f, 0.4f, 0.3f});
    c.fill(roundBox(X(0.12f), Y(0.23f), X(0.6f), Y(0.28f), 1), withAlpha(hex(0xffffff), 0.35f), box);
  } else {
    litShape(c, roundBox(X(0.02f), Y(0.3f), X(0.2f), Y(0.62f), h * 0.05f), box, grip, {3, 1.4f, 0.3f, 0.3f});
    litShape(c, roundBox(X(0.16f), Y(0.25f), X(0.78f), Y(0.55f), h * 0.06f), box, metal,
             {3, 1.4f, 0.5f, 0.3f});
    litShape(c, roundBox(X(0.7f), Y(0.33f), X(0.99f), Y(0.45f), h * 0.03f), box, darken(metal, 0.25f),
             {2, 1.2f, 0.4f, 0.3f});
    // Shifts the magazine's right side and its lower end but not its upper left corner, which
    // stays at 0.42. For n = 6 the mouth therefore spans 0.42 to 0.64 instead of 0.42 to 0.56,
    // making a wider magazine that sits further forward.
    float mag = n == 6 ? 0.5f : 0.42f;
    litShape(c,
             polygon({{X(0.42f), Y(0.52f)},
                      {X(mag + 0.14f), Y(0.52f)},
                      {X(mag + 0.18f), Y(0.98f)},
                      {X(mag + 0.04f), Y(0.98f)}}),
             box, darken(metal, 0.3f), {2, 1.2f, 0.3f, 0.3f});
    litShape(c,
             polygon({{X(0.24f), Y(0.52f)}, {X(0.36f), Y(0.52f)}, {X(0.32f), Y(0.9f)}, {X(0.2f), Y(0.9f)}}),
             box, grip, {2, 1.2f, 0.3f, 0.3f});
    // The extra block on top of weapon 7 ends at 0.25, exactly where the body begins, so moving
    // the body's top edge means moving this too.
    if (n == 7)
      litShape(c, roundBox(X(0.35f), Y(0.1f), X(0.62f), Y(0.25f), h * 0.04f), box, hex(0x2a2a30),
               {2, 1.2f, 0.5f, 0.2f});
    c.fill(roundBox(X(0.2f), Y(0.28f), X(0.7f), Y(0.32f), 1), withAlpha(hex(0xffffff), 0.3f), box);
  }
}

namespace {

// A weapon 1..7 pointing right, optionally on a round plate (plate=1).
Canvas weapon(const Params &p) {
  float w = p.num("w", 100), h = p.num("h", 50);
  Canvas c{int(w), int(h)};
  // The picture is painted on a layer of its own and reaches the returned canvas through
  // withShadow, so the shadow follows the finished silhouette, plate included. The other recipes
  // that use a layer work the same way.
  Canvas layer{int(w), int(h)};
  if (p.integer("plate")) {
    // The 4 pixels keep the plate and its shadow off the canvas edge. At 100 by 100 the plate's
    // radius is 46 and the weapon gets a 72 by 40 rectangle, whose corners are about 41 from the
    // centre and so stay on the plate.
    float r = std::min(w, h) / 2 - 4;
    litShape(layer, circle(w / 2, h / 2, r), {0, 0, w, h}, hex(0xfff0cc), {r * 0.2f, 2, 0.3f, 0.2f});
    layer.stroke(circle(w / 2, h / 2, r), 3, hex(0xc89a5a));
    drawWeapon(layer, p.integer("n", 1), {w * 0.14f, h * 0.3f, w * 0.86f, h * 0.7f});
  } else {
    drawWeapon(layer, p.integer("n", 1), {2, 2, w - 2, h - 2});
  }
  withShadow(c, layer, 0, 2, 2, 0.35f);
  return c;
}

// size sets the scale of the drawing, while w and h set the canvas and fall back to size. A wide
// canvas with a small size thus gives a centred icon with empty margins.
Canvas icon(const Params &p) {
  float size = p.num("size", 64);
  Canvas c{int(p.num("w", size)), int(p.num("h", size))};
  Canvas layer{c.width(), c.height()};
  if (p.integer("plate")) {
    float r = std::min(c.width(), c.height()) / 2.0f - 4;
    litShape(layer, circle(c.width() / 2.0f, c.height() / 2.0f, r),
             {0, 0, float(c.width()), float(c.height())}, p.colour("plate_colour", hex(0xfff0cc)),
             {r * 0.2f, 2, 0.3f, 0.2f});
    layer.stroke(circle(c.width() / 2.0f, c.height() / 2.0f, r), 3, hex(0xc89a5a));
    // Shrinks the icon to sit inside the plate: for 64 the plate's radius is 28 and the icon is
    // drawn at 39.68. This must happen before drawIcon below, and the plate itself does not depend
    // on it.
    size *= 0.62f;
  }
  drawIcon(layer, p.str("kind"), c.width() / 2.0f, c.height() / 2.0f, size);
  // A switched-off look for the same icon (a dark page arrow beside a light one).
  if (p.has("tint"))
    layer.tint(p.colour("tint", hex(0x5a5048)), p.num("tint_amount", 0.7f));
  // The tint was applied to the layer beforehand, so it changes the icon and its plate but not the
  // shadow that is added here.
  withShadow(c, layer, 0, 2, 2, p.num("shadow", 0.35f));
  return c;
}

// The style picks how the face is painted; a name other than parchment, dark or flat falls through
// to wood. The defaults for colour and frame differ per style, and wood reads no frame colour.
Canvas panel(const Params &p) {
  float w = p.num("w", 400), h = p.num("h", 300);
  std::string style = p.str("style", "parchment");
  Canvas c{int(w), int(h)};
  float m = p.num("margin", 6);
  // The bottom gets 3 pixels more than the other sides, room for the shadow that falls downwards.
  // At 400 by 300 with margin 6 the panel covers 6 to 394 across and 6 to 291 down.
  Box box{m, m, w - m, h - m - 3};
  float radius = p.num("radius", 22);
  if (style == "parchment") {
    framedPanel(c, box, radius, p.colour("colour", hex(0xf6e3b8)), p.colour("frame", hex(0x8a5a34)),
                p.num("frame_w", 9));
  } else if (style == "dark") {
    Canvas layer{int(w), int(h)};
    Sdf shape = roundBox(box.x0, box.y0, box.x1, box.y1, radius);
    // Darkens from top to bottom. The share y / h is measured over the canvas, not the box, so the
    // panel's own edges fall slightly short of the two end colours.
    layer.fill(shape, [&](float, float y, float) {
      return mix(p.colour("colour", hex(0x2e2440, 0.92f)),
                 darken(p.colour("colour", hex(0x2e2440, 0.92f)), 0.3f), y / h);
    });
    layer.stroke(grow(shape, -2), 3, p.colour("frame", hex(0xd9a93a)));
    withShadow(c, layer, 0, 4, 5, 0.5f);
  } else if (style == "flat") {
    // Flat panels go straight onto the canvas and have no shadow, which also lets their
    // translucent default colour show what lies behind.
    c.fill(roundBox(box.x0, box.y0, box.x1, box.y1, radius), p.colour("colour", hex(0xfff4dc, 0.9f)));
    c.stroke(roundBox(box.x0, box.y0, box.x1, box.y1, radius), p.num("frame_w", 2),
             p.colour("frame", hex(0xc89a5a)));
  } else { // wood
    Canvas layer{int(w), int(h)};
    Sdf shape = roundBox(box.x0, box.y0, box.x1, box.y1, radius);
    Colour wood = p.colour("colour", hex(0x9a6a3c));
    litShape(layer, shape, box, wood, {8, 2, 0.15f, 0.3f});
    // A second, translucent coat over the lit wood. The sine follows y, giving level stripes about
    // 18 pixels apart, and the noise bends them into grain; grain runs from 0 to 1, so the dark
    // brown's opacity stays between 0 and 0.16.
    layer.fill(shape, [&](float x, float y, float) {
      float grain = std::sin(y * 0.35f + fbm(x, y, 30, 3, 3) * 9) * 0.5f + 0.5f;
      return Colour{0.3f, 0.17f, 0.06f, grain * 0.16f};
    });
    withShadow(c, layer, 0, 4, 5, 0.45f);
  }
  // The title comes after the style branches so that it lies on top of whichever panel was
  // painted. title_y is counted in pixels from the canvas top and does not follow h or margin.
  if (p.has("title")) {
    Canvas::TextStyle s = titleStyle(p.num("title_size", 30), hex(0xfff1c8));
    s.outline = hex(0x6a3a1e);
    c.text(p.str("title"), w / 2, p.num("title_y", 34), s);
  }
  return c;
}

// The face is painted first, then the icon and the text, both optional. A state other than pressed
// or disabled counts as normal.
Canvas button(const Params &p) {
  float w = p.num("w", 180), h = p.num("h", 64);
  std::string state = p.str("state", "normal");
  bool pressed = state == "pressed", disabled = state == "disabled";
  Canvas c{int(w), int(h)};
  buttonFace(c, {3, 2, w - 3, h - 5}, p.colour("colour", hex(0x4cbb47)), pressed, disabled);
  // Icon and label both move down 2 pixels with a pressed face; anything new drawn on the button
  // needs the same offset.
  float dy = pressed ? 2 : 0;
  float textX = w / 2;
  if (p.has("icon")) {
    float s = h * 0.6f;
    // Alone, the icon is centred; with text it moves to the left end. At 180 by 64 it sits at x =
    // 35.2 with size 38.4, and the text moves from 90 to 118.8.
    drawIcon(c, p.str("icon"), p.has("text") ? h * 0.55f : w / 2, h / 2 - 2 + dy, s);
    textX = h * 0.45f + w / 2;
  }
  if (p.has("text")) {
    Canvas::TextStyle s = titleStyle(p.num("size", h * 0.42f), disabled ? hex(0xdedede) : hex(0xffffff));
    // Room for the label after 24 pixels of padding, less one button height when an icon takes the
    // left end: 180 - 64 - 24 = 92. The label is measured at its wanted size and that size is then
    // scaled by fitText's factor.
    float room = (p.has("icon") ? w - h : w) - 24;
    s.size *= fitText(p.str("text"), Canvas::measure(p.str("text"), s.size, true).first, room);
    c.text(p.str("text"), textX, h / 2 - 2 + dy, s);
  }
  return c;
}

Canvas roundButton(const Params &p) {
  float size = p.num("size", 72);
  std::string state = p.str("state", "normal");
  Canvas c{int(size), int(size)};
  Colour base = p.colour("colour", hex(0xe8453c));
  if (state == "disabled")
    base = mix(base, hex(0x9a9a9a), 0.8f);
  if (state == "pressed")
    base = darken(base, 0.18f);
  // Pressing takes 3 pixels off the radius and lowers the centre by 1.5, which together with the
  // shorter shadow below makes the button look pushed in. At size 72 the radius goes from 32 to 29
  // and the icon, tied to it by 1.35, shrinks along.
  float inset = state == "pressed" ? 3 : 0, r = size / 2 - 4 - inset;
  Canvas layer{int(size), int(size)};
  litShape(layer, circle(size / 2, size / 2 - 1 + inset / 2, r), {0, 0, size, size}, base,
           {r * 0.3f, 2, 0.5f, 0.3f});
  // The outline is derived from base after the state has altered it, so it follows the greyed or
  // darkened colour. The icon takes no notice of disabled and keeps its own colours.
  layer.stroke(circle(size / 2, size / 2 - 1 + inset / 2, r - 1), 2.2f, darken(base, 0.6f));
  drawIcon(layer, p.str("icon", "close"), size / 2, size / 2 - 1 + inset / 2, r * 1.35f);
  withShadow(c, layer, 0, state == "pressed" ? 1 : 3, 3, 0.4f);
  return c;
}

Canvas checkbox(const Params &p) {
  float size = p.num("size", 48);
  Canvas c{int(size), int(size)};
  Canvas layer{int(size), int(size)};
  Box box{4, 4, size - 4, size - 6};
  litShape(layer, roundBox(box.x0, box.y0, box.x1, box.y1, 8), box, hex(0xfff4dc), {5, 2, 0.2f, 0.2f});
  layer.stroke(roundBox(box.x0, box.y0, box.x1, box.y1, 8), 2.5f, hex(0x8a5a34));
  // The tick's points and thickness are shares of size, so it scales with the picture, whereas the
  // box's corners and border are fixed in pixels. It is painted on the layer and so shares the
  // box's shadow.
  if (p.integer("on"))
    layer.fill(
        polyline({{size * 0.25f, size * 0.5f}, {size * 0.45f, size * 0.7f}, {size * 0.8f, size * 0.25f}},
                 size * 0.13f),
        hex(0x3cae3a));
  withShadow(c, layer, 0, 2, 2, 0.35f);
  return c;
}

// A horizontal bar: the trough (part=bg) or the filling (part=fill).
Canvas bar(const Params &p) {
  // Both parts start from the same canvas size and outline, so the filling lines up when it is
  // laid over the trough. A part other than bg is treated as the filling.
  float w = p.num("w", 300), h = p.num("h", 28);
  Canvas c{int(w), int(h)};
  // Round ends across the short side, so that a standing bar is a tube too.
  Sdf shape = roundBox(1, 1, w - 1, h - 1, std::min(w, h) / 2 - 1);
  if (p.str("part", "bg") == "bg") {
    c.fill(shape,
           [&](float, float y, float) { return mix(hex(0x2a1a10, 0.85f), hex(0x5a3a20, 0.85f), y / h); });
    c.stroke(shape, 2, hex(0xd9a93a));
  } else {
    // Pulled in by 3 pixels on each side so that the trough's gold edge stays visible around it:
    // at 300 by 28 the filling is 292 by 20.
    litShape(c, grow(shape, -3), {0, 0, w, h}, p.colour("colour", hex(0x4cbb47)),
             {h * 0.3f, 1.2f, 0.5f, 0.3f});
  }
  return c;
}

// A ring that fills round: the picture of a radial progress timer (tinted by the code).
Canvas ring(const Params &p) {
  float size = p.num("size", 100);
  float thick = p.num("thick", size * 0.16f);
  Canvas c{int(size), int(size)};
  float r = size / 2 - 2;
  // A disc with a smaller disc cut out. At the default size of 100 the outer radius is 48, the
  // band 16 and the hole's radius 32.
  Sdf band = subtract(circle(size / 2, size / 2, r), circle(size / 2, size / 2, r - thick));
  litShape(c, band, {0, 0, size, size}, p.colour("colour", hex(0xffffff)), {thick * 0.4f, 1.2f, 0.3f, 0.2f});
  return c;
}

// Uses the same two colours as the star and star-empty icons, so lit and unlit marks match across
// the kit; change them together.
Canvas dot(const Params &p) {
  float size = p.num("size", 16);
  Canvas c{int(size), int(size)};
  Colour col = p.integer("on") ? hex(0xffd23a) : hex(0x6a5a4a);
  litShape(c, circle(size / 2, size / 2, size / 2 - 1.5f), {0, 0, size, size}, col,
           {size * 0.2f, 1.2f, 0.5f, 0.2f});
  return c;
}

// An outline to lay over a picture: selection frames and highlights.
Canvas frame(const Params &p) {
  float w = p.num("w", 100), h = p.num("h", 100), t = p.num("thick", 5);
  Canvas c{int(w), int(h)};
  // The outline runs through the middle of the line, so it is set in by half the thickness plus 1
  // pixel. With a thickness of 5 it lies 3.5 pixels in and the line covers 1 to 6, uncut by the
  // canvas edge.
  Sdf shape = roundBox(t / 2 + 1, t / 2 + 1, w - t / 2 - 1, h - t / 2 - 1, p.num("radius", 12));
  Colour col = p.colour("colour", hex(0xffd23a));
  // The glow measures distance from the line itself: the absolute value folds inside and outside
  // together and t / 2 takes off half the thickness. Passing shape directly would treat the whole
  // interior as glowing. It goes on before the stroke so the line stays crisp.
  if (p.integer("glow"))
    glow(
        c, [&](float x, float y) { return std::fabs(shape(x, y)) - t / 2; }, withAlpha(col, 0.6f), t * 1.2f);
  c.stroke(shape, t, col);
  return c;
}

// A rounded strip for list rows, headers and slots.
Canvas strip(const Params &p) {
  float w = p.num("w", 480), h = p.num("h", 64);
  Canvas c{int(w), int(h)};
  Canvas layer{int(w), int(h)};
  Box box{3, 2, w - 3, h - 5};
  Colour base = p.colour("colour", hex(0xfff0cc));
  litShape(layer, roundBox(box.x0, box.y0, box.x1, box.y1, p.num("radius", 12)), box, base,
           {6, 1.6f, 0.15f, 0.15f});
  layer.stroke(roundBox(box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1, p.num("radius", 12)), 2,
               p.colour("frame", hex(0xc89a5a)));
  if (p.has("icon"))
    drawIcon(layer, p.str("icon"), h * 0.6f, h / 2 - 1, h * 0.7f);
  if (p.has("text")) {
    // Text starts past the icon, or at 20 without one, and stops 14 pixels short of the right
    // edge. At 480 by 64 with an icon that is x = 73.6 and a room of 392.4.
    float x = p.num("text_x", p.has("icon") ? h * 1.15f : 20), room = w - x - 14;
    // With a note the title takes the upper part and the note, smaller, the lower one.
    bool note = p.has("note");
    Canvas::TextStyle s;
    s.size = p.num("size", note ? h * 0.34f : h * 0.38f);
    s.colour = p.colour("text_colour", hex(0x5a3620));
    s.align = 0;
    // wrap=1: as many lines as the words need, up to the strip's height (or its upper part
    // when a note takes the lower one).
    std::string text = p.integer("wrap") ? Canvas::wrap(p.str("text"), s.size, s.bold, room) : p.str("text");
    // Measured after wrapping, so th covers the lines together. Wrapping used the wanted size, and
    // the shrinking below keeps those line breaks.
    auto [tw, th] = Canvas::measure(text, s.size, s.bold);
    // Takes the stricter of the width and height factors so that the text fits both ways. At a
    // height of 64 it may be 52 pixels tall alone, or 35.2 with a note beneath it.
    s.size *= std::min(fitText(text, tw, room), fitText(text, th, note ? h * 0.55f : h - 12));
    layer.text(text, x, note ? h * 0.36f : h / 2 - 1, s, 0, 0.5f);
    if (note) {
      // The copy carries over alignment and weight, but size is set afresh, so shrinking a long
      // title does not shrink its note. The note is handled inside the text branch, so a strip
      // with a note and no text shows neither.
      Canvas::TextStyle n = s;
      n.size = p.num("note_size", h * 0.22f);
      n.colour = p.colour("note_colour", hex(0x8a5a34));
      n.size *= fitText(p.str("note"), Canvas::measure(p.str("note"), n.size, n.bold).first, room);
      layer.text(p.str("note"), x, h * 0.72f, n, 0, 0.5f);
    }
  }
  withShadow(c, layer, 0, 2, 2, 0.3f);
  return c;
}

} // namespace

// The painters above sit in an unnamed namespace, so this table is how other files reach them; a
// new one stays out of reach until it is added here. The keys are the recipe names, and assigning
// to a name already in the map replaces the earlier recipe without notice.
void addUiRecipes(Recipes &r) {
  r.pictures["icon"] = icon;
  r.pictures["weapon"] = weapon;
  r.pictures["panel"] = panel;
  r.pictures["button"] = button;
  r.pictures["round-button"] = roundButton;
  r.pictures["checkbox"] = checkbox;
  r.pictures["bar"] = bar;
  r.pictures["ring"] = ring;
  r.pictures["dot"] = dot;
  r.pictures["frame"] = frame;
  r.pictures["strip"] = strip;
}

} // namespace artgen
