#pragma once

#include <cstdlib>
#include <string>

#include "game/board/GameLogic.h"
#include "game/progress/StageStart.h"

// Opens a stage as `tavrin --stage MAP:STAGE --seed N` does: seeded, started, play running.
inline bool openStage(int map, int stage, long seed, std::string &error) {
  srand48(seed);
  if (!StartStage(map, stage, error))
    return false;
  g_pGameLogic->CountdownAnimation(nullptr, {});
  return true;
}
