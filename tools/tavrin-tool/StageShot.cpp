// A screenshot of a stage at a moment asked for, played headless on a save of its own.
#include "tools/tavrin-tool/StageShot.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "game/board/GameLogic.h"
#include "game/common/HostBridge.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/StageStart.h"
#include "game/save/Language.h"
#include "game/shell/AppDelegate.h"
#include "host/Bot.h"
#include "host/DesktopHostBridge.h"
#include "host/NodeCommands.h"
#include "host/RenderCommands.h"
#include "host/ScriptRunner.h"

namespace {

// A save of the shot's own, so the stage opens as on a first visit (dialogue and tutorial).
struct ShotSave {
  ShotSave() {
    char pattern[] = "/tmp/tavrin-shot-XXXXXX";
    if (mkdtemp(pattern))
      path = pattern;
  }
  ~ShotSave() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// Steps the clock until `done`, for at most `seconds` of game time.
template <class Done> bool waitUntil(double seconds, Done done) {
  for (double waited = 0; !done(); waited += ScriptRunner::kFrame) {
    if (waited >= seconds)
      return false;
    ScriptRunner::wait(ScriptRunner::kFrame);
  }
  return true;
}

bool shoot(const ShotRequest &request, std::string &error) {
  g_iPlayMode = 2; // the local save: no service to wait for
  SetLanguageForRun(request.language);
  srand48(request.seed);
  if (!ApplicationDidFinishLaunching()) {
    error = "the game did not start";
    return false;
  }
  SceneSwitch::GameLeaveScene(kLogoScreen);
  m_iConOrLockMode = 2;
  srand48(request.seed);
  if (!StartStage(request.map, request.stage, error))
    return false;
  std::ostringstream quiet;
  ScriptRunner runner(quiet);
  if (!request.afterIntro) {
    // The dialogue's first line, or the goal panel of a stage without one, as it settles.
    ScriptRunner::wait(0.5);
  } else {
    auto playing = [] { return g_pGameLogic && g_pGameLogic->m_bStageRunning && g_pGameLogic->IsAtRest(); };
    auto intro = [] { return isTargetVisible("GamePlot") || isTargetVisible("NewbieGuide"); };
    // The dialogue and the tutorial wait for taps; the goal panel flies away on its own.
    if (!waitUntil(10, [&] { return intro() || playing(); }) || (intro() && !TapThrough(runner, error)) ||
        !waitUntil(30, playing)) {
      if (error.empty())
        error = "play did not start within 40 s of game time";
      return false;
    }
  }
  if (!captureScene(request.out)) {
    error = "cannot write the screenshot '" + request.out + "'";
    return false;
  }
  return true;
}

} // namespace

bool ShootStage(const ShotRequest &request, std::string &error) {
  ShotSave save;
  if (save.path.empty()) {
    error = "no temp folder for the save";
    return false;
  }
  tv::FileUtils::shared().setWritablePath(save.path);
  tv::Clock::useVirtualTime();
  DesktopHostBridge bridge;
  setHostBridge(&bridge);
  std::vector<std::string> logged;
  tv::LogSink previous = tv::setLogSink([&logged](const std::string &line) { logged.push_back(line); });
  bool shot = shoot(request, error);
  tv::setLogSink(previous);
  // What the game logged on the way tells why a shot failed; a good shot needs none of it.
  for (const std::string &line : shot ? std::vector<std::string>{} : logged)
    tv::log("%s", line.c_str());
  tv::Director::shared().reset();
  setHostBridge(nullptr);
  return shot;
}
