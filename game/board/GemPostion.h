#pragma once

// A board cell, row first (row 0 is the bottom row, col 0 the leftmost column).
struct GemPostion {
  int row;
  int col;
};
