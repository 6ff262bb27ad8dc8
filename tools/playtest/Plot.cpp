// The difficulty curve drawn as a PNG: the win and three-star rates over the stages, per bot.
#include "tools/playtest/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <stb_image_write.h>

#include "engine/res/Font.h"

namespace {

// Paints the curves into a pixel buffer in memory and writes it as a PNG at the end. writePlot()
// draws the grid, then bars for few stages or lines for many, then the legend; later shapes cover
// earlier ones, so this order matters. Shapes and text all end in Image::blend(), which drops
// pixels outside the picture. The first curve supplies the stages of the axis, so the others must
// list the same stages in the same order.
constexpr int kWidth = 1600, kHeight = 640;
constexpr int kLeft = 90, kRight = 30, kTop = 80, kBottom = 90;
// Up to this many stages are drawn as bars, each with its interval.
constexpr std::size_t kMostBars = 16;

struct Rgb {
  uint8_t r, g, b;
};
// Picked by curve index modulo the array's size, so a fifth curve gets the first colour again.
const Rgb kBotColours[] = {{200, 60, 50}, {40, 110, 200}, {40, 160, 70}, {150, 80, 180}};
const Rgb kInk{50, 50, 50}, kGrid{220, 220, 220}, kBoundary{150, 150, 150};

Rgb darker(Rgb c) {
  return {static_cast<uint8_t>(c.r * 0.55), static_cast<uint8_t>(c.g * 0.55),
          static_cast<uint8_t>(c.b * 0.55)};
}

// The 95 % Wilson interval of a rate (per cent) over n runs.
std::pair<double, double> interval(double rate, int n) {
  // Without runs the rate could be anything; returning here also avoids dividing by zero.
  if (n <= 0)
    return {0, 100};
  const double z = 1.96, p = rate / 100, z2n = z * z / n;
  // Ten wins in ten runs give about 72 to 100, where a plain normal interval would have no width.
  // 50 % over 100 runs gives about 40.4 to 59.6.
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2n / (4.0 * n)) / (1 + z2n);
  return {100 * std::max(0.0, centre - half), 100 * std::min(1.0, centre + half)};
}

enum class Anchor { Left, Centre, Right };

// Three bytes a pixel, row by row from the top, white at first; stbi_write_png() gets the same
// layout.
struct Image {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight * 3, 255);

  void blend(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || alpha <= 0)
      return;
    uint8_t *p = &pixels[(y * kWidth + x) * 3];
    const uint8_t channels[3] = {c.r, c.g, c.b};
    // Moves each channel towards `c` by the share `alpha`: 255 towards 50 at 0.5 is 152.5, stored
    // as 153.
    for (int k = 0; k < 3; ++k)
      p[k] = static_cast<uint8_t>(std::lround(p[k] + (channels[k] - p[k]) * std::min(1.0, alpha)));
  }
  void fill(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        blend(x + i, y + j, c, 1);
  }
  // A line `thick` pixels wide; with `dash`, every other stretch of that many pixels is left out.
  void line(double x0, double y0, double x1, double y1, Rgb c, int thick, int dash = 0) {
    // At least one step per pixel of length leaves no gaps. The minimum of 1 keeps a line of no
    // length from dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0))));
    for (int s = 0; s <= steps; ++s) {
      if (dash && (s / dash) % 2)
        continue;
      const double t = static_cast<double>(s) / steps;
      // The square is centred on the point: thickness 3 covers one pixel to either side.
      fill(static_cast<int>(x0 + (x1 - x0) * t) - thick / 2, static_cast<int>(y0 + (y1 - y0) * t) - thick / 2,
           thick, thick, c);
    }
  }
  // Text of `size` pixels with its top at y, anchored at x; its width.
  int text(int x, int y, const std::string &s, float size, Rgb c, Anchor anchor = Anchor::Left) {
    // The glyph bitmap holds coverage from 0 to 255, which becomes the blending share, so edges
    // stay smooth.
    const tv::TextBitmap glyphs = tv::FontCache::shared().font()->rasterize(s, size);
    const int left = anchor == Anchor::Left     ? x
                     : anchor == Anchor::Centre ? x - glyphs.width / 2
                                                : x - glyphs.width;
    for (int j = 0; j < glyphs.height; ++j)
      for (int i = 0; i < glyphs.width; ++i)
        blend(left + i, y + j, c, glyphs.alpha[j * glyphs.width + i] / 255.0);
    return glyphs.width;
  }
};

std::string stageLabel(const PlotPoint &p) {
  return std::to_string(p.map) + ":" + std::to_string(p.stage);
}

} // namespace

bool writePlot(const std::string &path, const std::vector<Curve> &curves) {
  Image image;
  // The margins leave 1480 by 470 pixels for the plot.
  const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  // The conditional yields a temporary copy of the points, which the const reference keeps alive
  // until the function ends.
  const std::vector<PlotPoint> &stages = curves.empty() ? std::vector<PlotPoint>{} : curves[0].points;
  const std::size_t n = stages.size();
  const bool bars = n <= kMostBars;
  // y grows downwards: 100 % lies at 80, 50 % at 315 and 0 % at 550.
  auto yOf = [&](double rate) { return kTop + plotH * (1 - rate / 100); };
  // Bars: each stage a slot of the width; lines: the stages spread from edge to edge.
  auto xOf = [&](std::size_t i) {
    // The half centres a stage in its slot: with 4 stages a slot is 370 wide and the first centre
    // is at 275.
    if (bars)
      return kLeft + plotW * (i + 0.5) / std::max<std::size_t>(1, n);
    return kLeft + (n > 1 ? plotW * static_cast<double>(i) / (n - 1) : plotW / 2.0);
  };

  image.text(kLeft, 16, "Win rate and three-star rate by stage", 24, kInk);
  for (int rate = 0; rate <= 100; rate += 20) {
    image.line(kLeft, yOf(rate), kLeft + plotW, yOf(rate), rate == 0 ? kInk : kGrid, rate == 0 ? 2 : 1);
    image.text(kLeft - 10, static_cast<int>(yOf(rate)) - 9, std::to_string(rate) + "%", 16, kInk,
               Anchor::Right);
  }
  image.line(kLeft, kTop, kLeft, kTop + plotH, kInk, 2);
  image.text(kLeft, kTop - 26, "runs won / with three stars, per cent", 16, kInk);

  if (bars) {
    const std::size_t bots = std::max<std::size_t>(1, curves.size());
    const double slot = static_cast<double>(plotW) / std::max<std::size_t>(1, n);
    // The bars of a stage share 80 % of its slot, which leaves a gap to the next. Two bots over 16
    // stages get 37 pixels each; over 4 stages the cap of 90 applies.
    const double barW = std::min(90.0, slot * 0.8 / bots);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t c = 0; c < curves.size(); ++c) {
        // Indexed by the first curve's count, so each curve needs at least that many points.
        const PlotPoint &p = curves[c].points[i];
        const Rgb colour = kBotColours[c % std::size(kBotColours)];
        // Starts half the group's width left of the centre, so the group as a whole is centred.
        const double x = xOf(i) - barW * bots / 2 + barW * c;
        const int w = static_cast<int>(barW * 0.9);
        image.fill(static_cast<int>(x), static_cast<int>(yOf(p.winRate)), w,
                   static_cast<int>(yOf(0) - yOf(p.winRate)), colour);
        // Three stars are a part of the wins: the darker foot of the bar.
        image.fill(static_cast<int>(x), static_cast<int>(yOf(p.threeStarRate)), w,
                   static_cast<int>(yOf(0) - yOf(p.threeStarRate)), darker(colour));
        // Drawn after both fills, so the part of the interval inside the bar stays visible.
        auto [low, high] = interval(p.winRate, p.runs);
        const double mid = x + w / 2.0;
        image.line(mid, yOf(low), mid, yOf(high), kInk, 2);
        image.line(mid - w / 4.0, yOf(low), mid + w / 4.0, yOf(low), kInk, 2);
        image.line(mid - w / 4.0, yOf(high), mid + w / 4.0, yOf(high), kInk, 2);
        // Placed above the interval's upper end, not the bar's top, so the line does not cross the
        // number.
        image.text(static_cast<int>(mid), static_cast<int>(yOf(high)) - 22,
                   std::to_string(static_cast<int>(std::lround(p.winRate))) + "%", 15, kInk, Anchor::Centre);
      }
      image.text(static_cast<int>(xOf(i)), kTop + plotH + 10, stageLabel(stages[i]), 18, kInk,
                 Anchor::Centre);
    }
    image.text(kLeft + plotW / 2, kTop + plotH + 48,
               "stage (map:stage); bars: won, dark foot: three stars, "
               "line: 95% interval of the win rate",
               16, kInk, Anchor::Centre);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      // Only the first stage of a run with the same map goes on; the map's stages must stand
      // together to get a single label.
      if (i > 0 && stages[i].map == stages[i - 1].map)
        continue;
      std::size_t end = i;
      while (end + 1 < n && stages[end + 1].map == stages[i].map)
        ++end;
      // The boundary lies halfway between the last stage of one map and the first of the next.
      const double from = i > 0 ? (xOf(i - 1) + xOf(i)) / 2 : xOf(0);
      if (i > 0)
        image.line(from, kTop, from, kTop + plotH, kBoundary, 1, 4);
      image.text(static_cast<int>((xOf(i) + xOf(end)) / 2), kTop + plotH + 10,
                 "map " + std::to_string(stages[i].map), 16, kInk, Anchor::Centre);
    }
    image.text(kLeft + plotW / 2, kTop + plotH + 48,
               "stages in order, map by map; solid: won, dashed: three stars", 16, kInk, Anchor::Centre);
    for (std::size_t c = 0; c < curves.size(); ++c) {
      const Rgb colour = kBotColours[c % std::size(kBotColours)];
      const std::vector<PlotPoint> &points = curves[c].points;
      for (std::size_t i = 0; i < points.size(); ++i) {
        // The last point has no segment after it but still gets its marker.
        if (i + 1 < points.size()) {
          image.line(xOf(i), yOf(points[i].winRate), xOf(i + 1), yOf(points[i + 1].winRate), colour, 3);
          image.line(xOf(i), yOf(points[i].threeStarRate), xOf(i + 1), yOf(points[i + 1].threeStarRate),
                     colour, 1, 5);
        }
        image.fill(static_cast<int>(xOf(i)) - 3, static_cast<int>(yOf(points[i].winRate)) - 3, 7, 7, colour);
      }
    }
  }

  // The legend, right-aligned on the title's line.
  int legendX = kWidth - kRight;
  // Entries are placed from right to left, so going backwards makes them read in curve order.
  // Testing before the decrement ends the loop at 0 without wrapping the unsigned index.
  for (std::size_t c = curves.size(); c-- > 0;) {
    const Rgb colour = kBotColours[c % std::size(kBotColours)];
    legendX -= image.text(legendX, 20, curves[c].bot, 18, kInk, Anchor::Right);
    image.fill(legendX - 32, 24, 24, 14, colour);
    // 32 covers the colour patch of 24 and its gap of 8; 28 separates the entries.
    legendX -= 32 + 28;
  }
  return stbi_write_png(path.c_str(), kWidth, kHeight, 3, image.pixels.data(), kWidth * 3) != 0;
}
