// Sprite sheets: frames packed in shelves and the sheet's description.
#include "tools/artgen/Sheets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace artgen {

namespace {
// Sorts frame indices by height, places the frames left to right on shelves, then draws them into
// one texture cropped to the used area and lists their rectangles as JSON. Only the index list is
// sorted, so `places` stays parallel to `frames` for the later steps.
constexpr int kGap = 2; // keeps filtering from bleeding one frame into the next
}

PackedSheet packSheet(const std::vector<NamedFrame> &frames, const std::string &textureName) {
  std::vector<size_t> order(frames.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return frames[a].picture.height() > frames[b].picture.height();
  });
  double area = 0;
  int widest = 1;
  for (const NamedFrame &f : frames) {
    area += double(f.picture.width() + kGap) * (f.picture.height() + kGap);
    widest = std::max(widest, f.picture.width() + kGap);
  }
  // Aims for a roughly square sheet with some slack for wasted shelf space, but never narrower
  // than the widest frame. Three 10x10 frames give an area of 432 and a width of 24: two fit on
  // the first shelf and the third starts at y = 12.
  int width = std::max(widest, int(std::ceil(std::sqrt(area) * 1.15)));

  struct Place {
    int x, y;
  };
  std::vector<Place> places(frames.size());
  int x = 0, y = 0, shelf = 0;
  for (size_t i : order) {
    const Canvas &p = frames[i].picture;
    if (x > 0 && x + p.width() > width) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    places[i] = {x, y};
    x += p.width() + kGap;
    shelf = std::max(shelf, p.height());
  }
  int height = y + shelf;
  int usedWidth = 0;
  for (size_t i = 0; i < frames.size(); ++i)
    usedWidth = std::max(usedWidth, places[i].x + frames[i].picture.width());

  // An empty frame list still gives a 1x1 texture.
  PackedSheet out{Canvas(std::max(1, usedWidth), std::max(1, height)), {}};
  std::map<std::string, size_t> byName;
  for (size_t i = 0; i < frames.size(); ++i) {
    out.texture.draw(frames[i].picture, places[i].x, places[i].y);
    // With duplicate names the later frame's rectangle is the one listed, though both are drawn.
    byName[frames[i].name] = i;
  }
  std::string json = "{\n  \"texture\": \"" + textureName + "\",\n  \"frames\": {\n";
  size_t n = 0;
  for (const auto &[name, i] : byName) {
    json +=
        "    \"" + name + "\": {\"x\": " + std::to_string(places[i].x) +
        ", \"y\": " + std::to_string(places[i].y) + ", \"w\": " + std::to_string(frames[i].picture.width()) +
        ", \"h\": " + std::to_string(frames[i].picture.height()) + "}" + (++n < byName.size() ? ",\n" : "\n");
  }
  out.description = json + "  }\n}\n";
  return out;
}

} // namespace artgen
