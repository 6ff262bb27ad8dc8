#pragma once

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Shapes.h"

#include <string>

// Drawing pieces shared by the recipes, so every picture has the same look:
// soft drop shadows, lit bevels, dark outlines, parchment panels in wooden frames.
namespace artgen {

struct Lit {
  float bevel = 6;      // width of the sloped rim
  float outline = 1.6f; // dark edge
  float gloss = 0.55f;  // strength of the white highlight
  float shade = 0.35f;  // how much darker the bottom is than the top
};

// Fills `shape` with `base`, lit from the top left.
void litShape(Canvas &c, const Sdf &shape, Box bounds, Colour base, const Lit &lit = {});
// Adds a blurred shadow of everything drawn in `layer` under it, then the layer.
void withShadow(Canvas &dst, const Canvas &layer, int dx = 0, int dy = 3, float blur = 3, float alpha = 0.4f);
void glow(Canvas &c, const Sdf &shape, Colour colour, float radius);

// Parchment panel with a wooden frame.
void framedPanel(Canvas &c, Box box, float radius, Colour paper, Colour frame, float frameWidth = 8);
// A glossy pill-shaped button face.
void buttonFace(Canvas &c, Box box, Colour base, bool pressed, bool disabled);
void fivePointStar(Canvas &c, float cx, float cy, float r, Colour fill, bool lit = true);
// A small picture by name ("coin", "fruit", "lock", "key", "stamina", "chest", ...) of
// about `size` pixels centred at (cx, cy); see PaintUi.cpp for the list.
void drawIcon(Canvas &c, const std::string &kind, float cx, float cy, float size);
// Weapon 1..7 (pistols 1..4, submachine guns 5..7) pointing right, filling `box`.
void drawWeapon(Canvas &c, int n, Box box);
// A board piece for diagrams: '1'..'7' the gem colours, 'R' four-star, 'F' five-star,
// 'S' stone, 'W' wooden block, 'C' a chained gem, 'a'..'e' the enemies 23..27.
Canvas drawPiece(char kind, float size);
// The enemy "shadow" (kind 23), "sand" (24), "rock" (25), "imp" (26) or "shield" (27).
Canvas enemyPicture(const std::string &kind, float size);
// A person's head and shoulders (who: "CH01".."CH10", "man", "woman").
Canvas portraitPicture(const std::string &who, float w, float h);
// Text with the house outline and shadow.
Canvas::TextStyle titleStyle(float size, Colour colour);

// Words that need `needed` pixels where their frame has `room`: the scale that fits them
// (at most 1). Words that would have to shrink below kLeastTextScale do not fit: that is
// noted for the picture being drawn (takeTextProblem), which then fails the asset build.
constexpr float kLeastTextScale = 0.6f;
float fitText(const std::string &text, float needed, float room);
void noteTextProblem(const std::string &problem);
// The problems noted on this thread since the last call; cleared.
std::string takeTextProblem();

} // namespace artgen
