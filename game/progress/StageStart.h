#pragma once

#include <string>

// Reads "MAP:STAGE", both counted from 1; false when the text is not of that form.
bool ParseMapStage(const std::string &text, int &map, int &stage);

// Starts stage `stage` of map `map` (both counted from 1) as the world map's start does:
// the selection values, the map's stage lists and the current-stage records, then the
// stage layer on the running scene. False, with `error` saying why, when there is no
// such stage, no scene is running, a stage is already open or the board's pictures are
// missing; nothing is changed then.
bool StartStage(int map, int stage, std::string &error);
