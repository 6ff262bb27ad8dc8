#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"
#include "game/online/MyHttpLink.h"
#include "game/progress/StageStart.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameLogo.h"
#include "game/shell/MainMenu.h"
#include "game/shell/QuitGame.h"
#include "game/shell/SceneSwitch.h"
#include "host/BoardCommands.h"
#include "host/DesktopHostBridge.h"
#include "host/DesktopWindow.h"
#include "host/Options.h"
#include "host/RenderCommands.h"
#include "host/SaveDump.h"
#include "host/ScriptRunner.h"
#include "host/Settings.h"
#include "service/GameService.h"

namespace {

// The tour the play command shows where there is no display: the first stage with a
// fixed seed, one swap that makes a line of four and the cascade after it.
constexpr int kDemoMap = 1, kDemoStage = 1;
constexpr long kDemoSeed = 1;

std::string demoScript(const std::string &shots) {
  return "wait 1.0\n"
         "shot " +
         shots +
         "/01-stage.png\n"
         "dump board\n"
         "swap 1 3 down\n"
         "shot " +
         shots +
         "/02-after-the-cascade.png\n"
         "dump board\n"
         "quit\n";
}

void setUpFiles(const Options &options) {
  tv::FileUtils &files = tv::FileUtils::shared();
  // Absolute, so that a picture decoded later finds its file whatever its path was given as.
  if (!options.assetsDir.empty())
    files.addSearchPath(std::filesystem::absolute(options.assetsDir).string());
  if (!options.saveDir.empty())
    files.setWritablePath(options.saveDir);
}

// What the engine does when the app has launched: the root scene with the logo, then the
// home screen; or, asked for on the command line, a stage at once.
bool launch(const Options &options) {
  if (options.seed) {
    // A window runs on the real clock: only a seed without the time of day repeats there.
    if (tv::Clock::isVirtual())
      srand48(*options.seed);
    else
      UseFixedSeed(*options.seed);
  }
  if (options.mode)
    g_iPlayMode = *options.mode;
  if (!ApplicationDidFinishLaunching()) // the save, created or repaired; it says why it refuses
    return false;
  if (!options.stage)
    return true;
  SceneSwitch::GameLeaveScene(GameLogo::kTag);
  KeyRetMen();
  if (options.mode)
    m_iConOrLockMode = *options.mode;
  srand48(options.seed ? *options.seed : static_cast<long>(tv::Clock::epochSeconds()));
  std::string error;
  if (!StartStage(options.stageMap, options.stage, error)) {
    std::cerr << "tavrin: " << error << '\n';
    return false;
  }
  // Until the goal panel exists, play starts at once, as when that panel closes.
  g_pGameLogic->CountdownAnimation(nullptr, {});
  return true;
}

int runHeadless(const Options &options) {
  tv::Clock::useVirtualTime();
  tv::Director &director = tv::Director::shared();
  if (!launch(options)) {
    director.reset();
    return 2;
  }

  ScriptRunner runner(std::cout);
  addRenderCommands(runner);
  addBoardCommands(runner);
  addSaveCommands(runner);
  bool ok = true;
  if (options.demo) {
    std::string shots = options.shotsDir.empty() ? "tavrin-demo" : options.shotsDir;
    std::cout << "Headless demo: stage " << kDemoMap << ":" << kDemoStage << ", one swap; screenshots go to "
              << shots << "/\n";
    std::istringstream demo(demoScript(shots));
    ok = runner.run(demo, "demo", std::cerr);
  } else if (!options.script.empty()) {
    if (options.script == "-") {
      ok = runner.run(std::cin, "stdin", std::cerr);
    } else {
      std::ifstream in(options.script);
      std::error_code ec;
      if (!in || std::filesystem::is_directory(options.script, ec)) {
        std::cerr << "tavrin: cannot read the script '" << options.script << "'\n";
        return 2;
      }
      ok = runner.run(in, options.script, std::cerr);
    }
  }
  std::cout << "Ran " << director.getTotalFrames() << " frames on the virtual clock.\n";
  director.reset();
  return ok ? 0 : 2;
}

// Without a service of the player's own (--service or the settings), the game talks to one
// in this process on loopback, its data beside the save, so the networked mode works offline.
// Its clock is the game's, so a headless run on the virtual clock sees the same server time.
// The request key is the game's own unless TAVRIN_SERVICE_KEY names another (as it may for
// tavrin-service); the built-in service then uses it too.
std::unique_ptr<GameService> startService(const Options &options) {
  if (const char *key = std::getenv("TAVRIN_SERVICE_KEY"); key && *key)
    MyHttpLink::setRequestKey(key);
  if (options.service) {
    MyHttpLink::setBaseAddress(*options.service);
    return nullptr;
  }
  ServiceOptions settings;
  settings.dataDir = tv::FileUtils::shared().getWritablePath();
  settings.clock = [] { return tv::Clock::epochSeconds(); };
  settings.workers = 2;
  settings.key = MyHttpLink::requestKey();
  auto service = std::make_unique<GameService>(settings);
  std::string error;
  if (!service->start(error)) {
    std::cerr << "tavrin: the built-in game service did not start (" << error
              << "); Play will not connect.\n";
    return nullptr;
  }
  MyHttpLink::setBaseAddress("http://127.0.0.1:" + std::to_string(service->port()) + "/");
  return service;
}

} // namespace

int main(int argc, char **argv) {
  std::string error;
  std::optional<Options> options = parseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "tavrin: " << error << "\nRun 'tavrin --help' for the options.\n";
    return 2;
  }
  if (options->help) {
    std::cout << usageText();
    return 0;
  }
  mergeSettings(loadSettings(settingsPath()), *options);
  setUpFiles(*options);
  DesktopHostBridge bridge({options->deviceId, options->platform.value_or(0)});
  setHostBridge(&bridge);
  std::unique_ptr<GameService> service = startService(*options);

  // The demo is a tour of the first stage; everything else starts at the logo.
  if (!options->stage && options->demo) {
    options->stageMap = kDemoMap;
    options->stage = kDemoStage;
  }
  if (options->demo)
    options->seed = options->seed.value_or(kDemoSeed);

  int status = -1;
  if (!options->headless) {
    bool launched = true;
    status = runWindowed(
        [&] {
          if (!(launched = launch(*options)))
            tv::Director::shared().end();
        },
        options->frames);
    if (!launched)
      status = 2;
    if (status == 1) {
      std::cout << "No window could be opened: running headless instead.\n";
      if (options->script.empty()) {
        options->demo = true;
        options->seed = options->seed.value_or(kDemoSeed);
      }
      status = -1;
    }
  }
  if (status == -1)
    status = runHeadless(*options);
  tv::HttpClient::shared().shutdown(); // before the service it may be talking to stops
  setHostBridge(nullptr);
  return status;
}
