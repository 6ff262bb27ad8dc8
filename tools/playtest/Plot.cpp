/*
 * Draws the chart into a plain RGB buffer and saves it as a PNG through stb_image_write. Lines and
 * text are made of small filled squares, and those of single dots that are clipped at the border.
 * writePlot paints the grid, the map boundaries, the curves and the legend in that order, so later
 * parts cover earlier ones. Two local functions, xOf and yOf, turn a stage's position and a win
 * rate into pixels.
 */
#include "tools/playtest/Plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include <stb_image_write.h>

namespace {

constexpr int kWidth = 1600, kHeight = 600;
constexpr int kLeft = 70, kRight = 30, kTop = 50, kBottom = 60;
constexpr int kScale = 3; // pixels per font dot

struct Rgb {
  uint8_t r, g, b;
};
const Rgb kBotColours[] = {{200, 60, 50}, {40, 110, 200}, {40, 160, 70}, {150, 80, 180}};

// A 3 x 5 dot font for the few characters the plot writes; rows top first, bit 2 the left dot.
const std::map<char, std::array<uint8_t, 5>> &font() {
  static const std::map<char, std::array<uint8_t, 5>> glyphs = {
      {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
      {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
      {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'%', {5, 1, 2, 4, 5}}, {' ', {0, 0, 0, 0, 0}},
      {'A', {2, 5, 7, 5, 5}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'G', {7, 4, 5, 5, 7}},
      {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
      {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {7, 5, 5, 5, 7}}, {'P', {7, 5, 7, 4, 4}},
      {'R', {6, 5, 6, 5, 5}}, {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}}, {'W', {5, 5, 7, 7, 5}},
      {'Y', {5, 5, 2, 2, 2}}, {'C', {7, 4, 4, 4, 7}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
      {'B', {6, 5, 6, 5, 6}}, {'F', {7, 4, 6, 4, 4}}, {'X', {5, 5, 2, 5, 5}}, {':', {0, 2, 0, 2, 0}},
  };
  return glyphs;
}

struct Image {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight * 3, 255);

  void dot(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
      return;
    // Three bytes per pixel and no padding between rows, which matches the stride of kWidth * 3
    // given to the PNG writer.
    uint8_t *p = &pixels[(y * kWidth + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  void fill(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        dot(x + i, y + j, c);
  }
  // A line `thick` pixels wide; with `dash`, every other stretch of that many pixels is left out.
  void line(double x0, double y0, double x1, double y1, Rgb c, int thick, int dash = 0) {
    // At least one step per pixel of length leaves no gaps, and the minimum of 1 keeps a line of
    // no length from computing 0 / 0 below.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0))));
    for (int s = 0; s <= steps; ++s) {
      // With dash 4, steps 0 to 3 are drawn, 4 to 7 skipped, 8 to 11 drawn again.
      if (dash && (s / dash) % 2)
        continue;
      const double t = static_cast<double>(s) / steps;
      fill(static_cast<int>(x0 + (x1 - x0) * t) - thick / 2, static_cast<int>(y0 + (y1 - y0) * t) - thick / 2,
           thick, thick, c);
    }
  }
  void text(int x, int y, const std::string &s, Rgb c) {
    for (char ch : s) {
      // The font has capitals only, hence toupper; the cast keeps its argument in the range it
      // accepts. A character without a glyph draws nothing but still takes up its width.
      auto glyph = font().find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
      if (glyph != font().end())
        for (int row = 0; row < 5; ++row)
          for (int col = 0; col < 3; ++col)
            if (glyph->second[row] & (4 >> col))
              fill(x + col * kScale, y + row * kScale, kScale, kScale, c);
      // Three dots of glyph and one of gap. textWidth counts the same 4 dots, so the two must
      // change together.
      x += 4 * kScale;
    }
  }
};

// The gap after the last character is included: "50%" is 3 * 4 * 3 = 36 pixels.
int textWidth(const std::string &s) {
  return static_cast<int>(s.size()) * 4 * kScale;
}

} // namespace

bool writePlot(const std::string &path, const std::vector<int> &maps, const std::vector<Curve> &curves) {
  Image image;
  const Rgb axis{60, 60, 60}, grid{215, 215, 215}, boundary{150, 150, 150};
  const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const std::size_t n = maps.size();
  // The plot is 1500 pixels wide, so 5 stages lie 375 apart, from x 70 to 1570. A single stage
  // goes in the middle, which also avoids dividing by n - 1 = 0.
  auto xOf = [&](std::size_t i) {
    return kLeft + (n > 1 ? plotW * static_cast<double>(i) / (n - 1) : plotW / 2.0);
  };
  // Pixel rows count downwards, so the rate is turned over: 100% is at y 50, 50% at 295 and 0% at
  // 540.
  auto yOf = [&](double rate) { return kTop + plotH * (1 - rate / 100); };

  for (int rate = 0; rate <= 100; rate += 25) {
    image.line(kLeft, yOf(rate), kLeft + plotW, yOf(rate), rate == 0 ? axis : grid, rate == 0 ? 2 : 1);
    std::string label = std::to_string(rate) + "%";
    image.text(kLeft - 10 - textWidth(label), static_cast<int>(yOf(rate)) - 7, label, axis);
  }
  image.line(kLeft, kTop, kLeft, kTop + plotH, axis, 2);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && maps[i] == maps[i - 1])
      continue;
    // A boundary lies halfway between the last stage of one map and the first of the next. The
    // first map gets only a label, at its first stage.
    const double x = i > 0 ? (xOf(i - 1) + xOf(i)) / 2 : xOf(0);
    if (i > 0)
      image.line(x, kTop, x, kTop + plotH, boundary, 1, 4);
    image.text(static_cast<int>(x) + 4, kTop + plotH + 12, "M" + std::to_string(maps[i]), axis);
  }
  image.text(kLeft + plotW / 2 - textWidth("STAGES BY MAP") / 2, kTop + plotH + 38, "STAGES BY MAP", axis);

  int legendX = kLeft;
  for (std::size_t c = 0; c < curves.size(); ++c) {
    // Colours repeat after the fourth curve.
    const Rgb colour = kBotColours[c % std::size(kBotColours)];
    const std::vector<double> &rate = curves[c].winRate;
    for (std::size_t i = 0; i < rate.size(); ++i) {
      if (i + 1 < rate.size())
        image.line(xOf(i), yOf(rate[i]), xOf(i + 1), yOf(rate[i + 1]), colour, 3);
      image.fill(static_cast<int>(xOf(i)) - 3, static_cast<int>(yOf(rate[i])) - 3, 7, 7, colour);
    }
    image.fill(legendX, 18, 24, 12, colour);
    image.text(legendX + 32, 17, curves[c].bot, axis);
    // Skips the 24 pixel swatch with its 8 pixel gap, the name, and 40 pixels of space: "greedy"
    // takes 32 + 72 + 40 = 144.
    legendX += 32 + textWidth(curves[c].bot) + 40;
  }
  image.text(kWidth - kRight - textWidth("WIN RATE"), 17, "WIN RATE", axis);
  return stbi_write_png(path.c_str(), kWidth, kHeight, 3, image.pixels.data(), kWidth * 3) != 0;
}
