// The stages of each map, loaded through the game's own loader.
#include "tools/content-check/StageData.h"

#include "game/stagedata/xmlReader.h"
#include "tools/content-check/Report.h"
#include "tools/content-check/XmlRows.h"

#include <algorithm>

namespace contentcheck {

std::string mapName(int map) {
  return "map " + std::to_string(map) + " (" + MapTableName(map) + ")";
}

std::string stageName(const Stage &stage) {
  return mapName(stage.map) + " stage " + std::to_string(stage.index + 1);
}

bool stageFilesRead() {
  return std::ranges::all_of(kStageFiles, readsAsXml);
}

std::optional<std::vector<Stage>> loadStages(int map) {
  const int count = kStagesPerMap[map - 1];
  LogLines quiet; // rows missing an attribute load as 0; the file shape check names them
  for (const char *file : kStageFiles)
    if (xmlReader().getxmlDataCount(map, file) != count)
      return std::nullopt;
  LoadMapMessage(map);
  std::vector<Stage> stages;
  for (int i = 0; i < count; ++i)
    stages.push_back({map, i, vCheckpointMessageXml[i], vStepMessageXml[i], vInitGemMessage[i]});
  return stages;
}

} // namespace contentcheck
