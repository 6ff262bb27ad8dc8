#pragma once

#include <string>

#include "game/common/StageChoice.h"

// Reads "MAP:STAGE", both counted from 1; false when the text is not of that form.
bool ParseMapStage(const std::string &text, int &map, int &stage);

// Starts stage `stage` of map `map` (both counted from 1) as the world map's start does,
// without spending stamina: the selection values, the map's saved progress, its stage lists
// and the current-stage records, then the stage layer on the running scene. False, with `error` saying why,
// when there is no such stage, its rows in the stage files do not read as written, no scene is running,
// a stage is already open or the board's pictures are missing; nothing is changed then.
bool StartStage(int map, int stage, std::string &error);

// The stage being played, started afresh from the stage files as they are now (F5 in the
// window): a designer sees an edit without restarting the game. No stamina is spent. False,
// with `error`, when no stage is open or its rows no longer read; the stage then goes on.
bool RestartStage(std::string &error);

// The start from the stage popup on the world map: `stage` started as above, one stamina
// point spent (the popup has checked there is one), its map page saved as the one to show
// next, and the popup and the map left. False, with `error` saying why, when the stage
// cannot start; nothing is spent then.
bool StartStageFromMap(const StageChoice &stage, std::string &error);
