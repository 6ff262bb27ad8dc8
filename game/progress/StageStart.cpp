// Starting a stage: "MAP:STAGE" read once, the one start every way into a stage takes, the
// restart from the stage files as they are now, and the start from the world map.
#include "game/progress/StageStart.h"

#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/Stamina.h"
#include "game/save/MapProgress.h"
#include "game/stage/TotalLayer.h"
#include "game/stagedata/StageRecords.h"
#include "game/stagedata/StageRows.h"
#include "game/stagedata/xmlReader.h"

namespace {

// Accepts whole numbers from 1 to 1000. The test of *end rejects "12x"; empty text needs its own
// test, because there strtol also stops at the terminating zero. Values too large for a long are
// clamped by strtol and fail the upper limit.
bool parseNumber(const std::string &text, int &value) {
  char *end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || text[0] == '+' || text[0] == '-' || text[0] == ' ' || v < 1 || v > 1000)
    return false;
  value = static_cast<int>(v);
  return true;
}

// The selection values, the saved stars of the map's stages and the current-stage records,
// then the stage layer for it.
void openStage(const StageChoice &stage) {
  g_Index = g_iMapIndex = stage.map - 1;
  g_smallIndex = stage.stage - 1;
  g_mID = stage.map;
  g_sMapID = MapTableName(stage.map);
  LoadStageProgress(g_sMapID);
  SelectStage(stage.stage - 1);
  SceneSwitch::GameSwitchScene(kStageScreen, stage);
}

} // namespace

// "3:12" gives map 3 and stage 12, while "3:4:5" fails because "4:5" is no number. On "3:x" `map`
// has already been set, so use the results only after true.
bool ParseMapStage(const std::string &text, int &map, int &stage) {
  std::size_t colon = text.find(':');
  return colon != std::string::npos && parseNumber(text.substr(0, colon), map) &&
         parseNumber(text.substr(colon + 1), stage);
}

bool StartStage(int map, int stage, std::string &error) {
  if (!tv::Director::shared().getRunningScene()) {
    error = "no scene is running";
    return false;
  }
  if (g_pGTotalLayer) {
    error = "a stage is already open";
    return false;
  }
  if (!MapTableName(map) || stage < 1) {
    error = "there is no stage " + std::to_string(map) + ":" + std::to_string(stage) + " (maps are 1..13)";
    return false;
  }
  for (const char *asset : {"UI/main/gem.plist", "UI/gameRight.json"}) {
    if (!tv::FileUtils::shared().isFileExist(asset)) {
      error = std::string("the board needs ") + asset +
              ", which is not among the assets (build them or pass --assets DIR)";
      return false;
    }
  }
  int stages = xmlReader().getxmlDataCount(map, "xml/check_point.xml");
  if (stage > stages) {
    error = "map " + std::to_string(map) + " has " + std::to_string(stages) +
            " stages in xml/check_point.xml, so there is no stage " + std::to_string(stage);
    return false;
  }
  // A row that did not parse would be played as zeros: no steps, no goals.
  if (std::string problem = StageRowsProblem(map, stage); !problem.empty()) {
    error = "stage " + std::to_string(map) + ":" + std::to_string(stage) + " cannot be played: " + problem;
    return false;
  }
  openStage({map, stage});
  return true;
}

bool RestartStage(std::string &error) {
  if (!g_pGTotalLayer) {
    error = "no stage is open";
    return false;
  }
  const StageChoice stage = g_pGTotalLayer->Stage();
  // Files put in front of the assets since they were looked up count too.
  tv::Director &director = tv::Director::shared();
  director.purgeCachedData();
  // A damaged edit leaves the stage being played as it is.
  if (std::string problem = StageRowsProblem(stage.map, stage.stage); !problem.empty()) {
    error = "stage " + std::to_string(stage.map) + ":" + std::to_string(stage.stage) +
            " cannot be played: " + problem;
    return false;
  }
  director.resume(); // the pause menu may have paused it
  SceneSwitch::GameLeaveScene(kStageScreen);
  openStage(stage);
  return true;
}

bool StartStageFromMap(const StageChoice &stage, std::string &error) {
  if (!StartStage(stage.map, stage.stage, error))
    return false;
  SpendStaminaPoint();
  SaveMapPage(stage.map - 1);
  // The popup is a child of the map and goes with it.
  SceneSwitch::GameLeaveScene(kRankScreen);
  SceneSwitch::GameLeaveScene(kMapScreen);
  return true;
}
