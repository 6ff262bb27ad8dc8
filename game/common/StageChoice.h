#pragma once

// A stage to play: map and stage, both counted from 1. It travels as a value from the map's
// button through the stage popup and the stage to the results and the score report; the
// selection values are set from it when the stage starts.
struct StageChoice {
  int map = 1;
  int stage = 1;
};
