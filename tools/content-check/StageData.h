#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/stagedata/StageRecords.h"

namespace contentcheck {

// Stages of the maps 1..13: the save's online state string keeps one digit for each.
constexpr int kStagesPerMap[kMapCount] = {10, 5, 5, 10, 10, 10, 5, 5, 11, 10, 5, 6, 9};

// One stage as the game loads it for its map.
struct Stage {
  int map;   // 1..13
  int index; // from 0
  CHECKPOINTMESSAGE cp;
  STEPMESSAGE step;
  INITGEMMESSAGE gems;
};

constexpr const char *kStageFiles[] = {"xml/check_point.xml", "xml/task_set.xml", "xml/set.xml"};

// Whether the three stage files parse (one that does not is reported by the file shape check).
bool stageFilesRead();

// The stages of one map through the game's loader; nullopt when a stage file does not have one
// row per stage (the file shape check reports that).
std::optional<std::vector<Stage>> loadStages(int map);

// "map 3 (MapHaiAn)", "map 3 (MapHaiAn) stage 4".
std::string mapName(int map);
std::string stageName(const Stage &stage);

} // namespace contentcheck
