#pragma once

#include "tools/artgen/Canvas.h"

#include <vector>

// Signed-distance shapes for Canvas::fill; all measures in pixels, y down.
namespace artgen {

struct Pt {
  float x, y;
};

Sdf circle(float cx, float cy, float r);
Sdf ellipse(float cx, float cy, float rx, float ry);
Sdf roundBox(float x0, float y0, float x1, float y1, float radius);
Sdf polygon(std::vector<Pt> points);
// A thick line through the points (round joins and caps).
Sdf polyline(std::vector<Pt> points, float width);
Sdf segment(Pt a, Pt b, float width);

std::vector<Pt> regular(float cx, float cy, float r, int sides, float rotationDeg);
std::vector<Pt> starPoints(float cx, float cy, float outer, float inner, int tips, float rotationDeg);
std::vector<Pt> heartPoints(float cx, float cy, float size);
// Quadratic Bezier through control points, sampled.
std::vector<Pt> curve(Pt a, Pt control, Pt b, int steps = 16);

Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b); // a without b
Sdf grow(Sdf a, float by);  // positive rounds and widens, negative shrinks
Sdf moved(Sdf a, float dx, float dy);
// The shape scaled by `s` about (cx, cy).
Sdf scaled(Sdf a, float cx, float cy, float s);
// The shape rotated by `degrees` clockwise about (cx, cy).
Sdf rotated(Sdf a, float cx, float cy, float degrees);

// The box a canvas fill needs around centre (cx, cy) with half-size r plus margin.
inline Box around(float cx, float cy, float r) {
  return {cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2};
}

// Deterministic value noise in 0..1, smooth at `scale` pixels.
float noise(float x, float y, float scale, int seed);
// Sum of octaves of noise, 0..1.
float fbm(float x, float y, float scale, int seed, int octaves = 4);

} // namespace artgen
