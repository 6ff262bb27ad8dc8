#pragma once

#include <string>
#include <vector>

// One bot's win rate (0..100) over the stages, in stage order.
struct Curve {
  std::string bot;
  std::vector<double> winRate;
};

// Draws the difficulty curve: win rate over the stages, one line per bot, a dashed line where
// a map begins, labelled with its number. `maps` holds each stage's map. False when the file
// cannot be written.
bool writePlot(const std::string &path, const std::vector<int> &maps, const std::vector<Curve> &curves);
