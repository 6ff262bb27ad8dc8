#pragma once

// A board cell, column first; the queue of four-star gems waiting to explode holds these.
struct GemPostion2 {
  int col;
  int row;
};
