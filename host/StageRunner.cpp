/*
 * Opens a stage on the running scene, plays swipes on its board and prints the board as text, for
 * scripts. A swipe goes in as queued touch events rather than as a call into the board, and game
 * time then runs frame by frame until the board is at rest. All of it works on the game's globals:
 * a null g_pGameLogic means that there is no board to act on.
 */
#include "host/StageRunner.h"

#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/stage/TotalLayer.h"
#include "game/stagedata/StageRecords.h"
#include "host/ScriptRunner.h"

namespace {

constexpr int kTouchId = 0;
constexpr double kFrame = 1.0 / 60;
constexpr float kSwipeLength = 40;
constexpr int kSwipeMoves = 4;
constexpr double kSettleLimit = 20; // seconds of game time

// Still, nothing pending, every cell filled: what a player sees as a board at rest.
bool boardSettled() {
  if (!g_pGameLogic || !g_pGameLogic->IsMoveEliminate() || isGemDownPuase)
    return false;
  // An empty cell shows either as a null pointer or as a gem of type -1.
  for (const GemClass *gem : m_pGemArray)
    if (!gem || gem->m_iType == -1)
      return false;
  return true;
}

bool parseCell(const std::string &text, int &value) {
  // strtol stops at the first character it cannot use, so "3x" leaves end on the x and is refused.
  // An empty text leaves end on the terminator and needs its own test. value is written only on
  // success.
  char *end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < 0 || v >= GameLogic::kSide)
    return false;
  value = static_cast<int>(v);
  return true;
}

bool swapCommand(const std::vector<std::string> &args, std::string &error) {
  if (!g_pGameLogic) {
    error = "no stage is open (start with --stage MAP:STAGE)";
    return false;
  }
  int col = 0, row = 0;
  if (args.size() != 3 || !parseCell(args[0], col) || !parseCell(args[1], row)) {
    error = "wants COL ROW DIR, COL and ROW 0..6";
    return false;
  }
  // Rows count upwards from the bottom, so "up" is positive y.
  tv::Vec2 direction;
  if (args[2] == "left")
    direction = {-1, 0};
  else if (args[2] == "right")
    direction = {1, 0};
  else if (args[2] == "up")
    direction = {0, 1};
  else if (args[2] == "down")
    direction = {0, -1};
  else {
    error = "DIR is left, right, up or down, not '" + args[2] + "'";
    return false;
  }
  // The home position is in the board's own coordinates, while touches are given in world space.
  tv::Vec2 from = g_pGameLogic->convertToWorldSpace(GameLogic::GemAt(col, row)->m_vHomePos);
  tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
  input.queueTouchBegan(kTouchId, from);
  ScriptRunner::wait(kFrame);
  // The moves land 10, 20, 30 and 40 units from the start, each in a frame of its own, so the
  // board sees a gradual drag and not one jump.
  for (int i = 1; i <= kSwipeMoves; ++i) {
    input.queueTouchMoved(kTouchId, from + direction * (kSwipeLength * i / kSwipeMoves));
    ScriptRunner::wait(kFrame);
  }
  input.queueTouchEnded(kTouchId, from + direction * kSwipeLength);
  ScriptRunner::wait(kFrame);
  // The limit is about 1200 frames of 1/60 s. Success means only that the board is at rest again,
  // not that the swap matched anything.
  for (double waited = 0; !boardSettled(); waited += kFrame) {
    if (waited >= kSettleLimit || tv::Director::shared().isEnded()) {
      error = "the board did not settle within 20 s of game time";
      return false;
    }
    ScriptRunner::wait(kFrame);
  }
  return true;
}

} // namespace

bool openStage(int map, int stage, std::optional<long> seed, std::string &error) {
  tv::Scene *scene = tv::Director::shared().getRunningScene();
  if (!scene) {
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
  // The map's globals are set before SelectStage runs, and the stage count is compared only after
  // it. map and stage count from 1, these indices from 0: 2:5 gives g_iMapIndex 1 and g_smallIndex
  // 4.
  g_mID = map;
  g_Index = g_iMapIndex = map - 1;
  g_sMapID = MapTableName(map);
  g_smallIndex = stage - 1;
  SelectStage(stage - 1);
  if (stage > g_igetSmallMapNum) {
    error = "map " + std::to_string(map) + " has " + std::to_string(g_igetSmallMapNum) +
            " stages in xml/check_point.xml, so there is no stage " + std::to_string(stage);
    return false;
  }
  // Seeded before the container is created, so that random draws made while the board is built
  // already follow the seed.
  srand48(seed ? *seed : static_cast<long>(tv::Clock::epochSeconds()));
  scene->addChild(TotalLayer::create(), 0, TotalLayer::kTag);
  // What the goal panel does when it closes.
  g_pGameLogic->CountdownAnimation(nullptr, {});
  return true;
}

bool openStage(const std::string &mapAndStage, std::optional<long> seed, std::string &error) {
  std::size_t colon = mapAndStage.find(':');
  char *mapEnd = nullptr, *stageEnd = nullptr;
  long map = std::strtol(mapAndStage.c_str(), &mapEnd, 10);
  long stage = colon == std::string::npos ? 0 : std::strtol(mapAndStage.c_str() + colon + 1, &stageEnd, 10);
  // Both numbers must use up their text: in "2:5" mapEnd stops at the colon and stageEnd at the
  // terminator. "2:" and ":5" parse as 0 and fail the lower bounds. The bound of 1000 keeps the
  // casts to int in range; the other overload checks the real limits.
  if (colon == std::string::npos || mapEnd != mapAndStage.c_str() + colon || !stageEnd || *stageEnd ||
      stage < 1 || stage > 1000 || map < 1 || map > 1000) {
    error = "a stage is MAP:STAGE, both counted from 1, not '" + mapAndStage + "'";
    return false;
  }
  return openStage(static_cast<int>(map), static_cast<int>(stage), seed, error);
}

void dumpBoard(std::ostream &out) {
  // Row 0 is the bottom of the board, so counting down prints the top row first.
  for (int row = GameLogic::kSide - 1; row >= 0; --row) {
    for (int col = 0; col < GameLogic::kSide; ++col) {
      const GemClass *gem = GameLogic::GemAt(col, row);
      out << (col ? " " : "") << (gem ? gem->m_iType : -1);
    }
    out << '\n';
  }
}

void addBoardCommands(ScriptRunner &runner) {
  runner.addCommand("swap", swapCommand);
  // The command keeps a reference to the runner, which must outlive it.
  runner.addCommand("dump board", [&runner](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    if (!g_pGameLogic) {
      error = "no stage is open (start with --stage MAP:STAGE)";
      return false;
    }
    dumpBoard(runner.out());
    runner.out().flush();
    return true;
  });
}
