#pragma once

#include <string>
#include <vector>

// One stage as one bot played it.
struct PlotPoint {
  int map = 0, stage = 0;
  double winRate = 0, threeStarRate = 0; // per cent
  int runs = 0;                          // runs that played through
};

// One bot's stages, in stage order.
struct Curve {
  std::string bot;
  std::vector<PlotPoint> points;
};

// Draws the difficulty curve with the project's TrueType text: the win rate over the stages,
// and the three-star rate below it, for each bot. A few stages are bars with their 95 %
// interval, labelled by stage; many are lines, with a dashed line and a label where a map
// begins. Every curve has the same stages. False when the file cannot be written.
bool writePlot(const std::string &path, const std::vector<Curve> &curves);
