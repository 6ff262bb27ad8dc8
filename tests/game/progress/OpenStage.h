#pragma once

#include <cstdlib>
#include <string>

#include "game/board/GameLogic.h"
#include "game/progress/StageStart.h"
#include "game/stage/TotalLayer.h"

// Opens a stage as `tavrin --stage MAP:STAGE --seed N --skip-intro` does: seeded, started,
// play running.
inline bool openStage(int map, int stage, long seed, std::string &error) {
  srand48(seed);
  g_bSkipIntro = true;
  return StartStage(map, stage, error);
}
