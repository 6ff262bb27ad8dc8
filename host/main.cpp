#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/progress/StageStart.h"
#include "game/save/SaveSchema.h"
#include "game/stage/TotalLayer.h"
#include "host/BoardCommands.h"
#include "host/Bot.h"
#include "host/DesktopHostBridge.h"
#include "host/DesktopWindow.h"
#include "host/NodeCommands.h"
#include "host/Options.h"
#include "host/RenderCommands.h"
#include "host/SaveDump.h"
#include "host/ScriptRunner.h"
#include "host/Settings.h"

namespace {

// The tour the play command shows where there is no display: the first stage with a
// fixed seed, from its opening dialogue through play by the bot to its results.
constexpr int kDemoMap = 1, kDemoStage = 1;
constexpr long kDemoSeed = 1;

// Runs the demo's lines; the end of the stage decides which ones come.
bool runDemo(ScriptRunner &runner, const std::string &shots, std::ostream &errors) {
  std::string error;
  auto run = [&](const std::string &line) {
    if (runner.runLine(line, error))
      return true;
    errors << "demo: " << line << ": " << error << '\n';
    return false;
  };
  auto shot = [&](const char *name) { return run("shot " + shots + "/" + name); };
  // Waits up to `seconds` for `done`; false when it did not come.
  auto waitUntil = [](double seconds, auto done) {
    for (double waited = 0; !done(); waited += 0.1) {
      if (waited >= seconds)
        return false;
      ScriptRunner::wait(0.1);
    }
    return true;
  };
  auto stageShown = [] { return g_pGTotalLayer != nullptr; };
  bool ok = run("wait 0.5") && shot("01-opening-dialogue.png") && run("tap-through") && run("wait 0.5") &&
            shot("02-goal-panel.png") && run("bot 3") && shot("03-play.png") && run("dump board") && run("bot");
  if (!ok)
    return false;
  if (isTargetVisible("cancel_Button")) {
    // Out of steps: the offer of extra steps is declined.
    ok = shot("04-extra-steps.png") && run("tap cancel_Button");
  } else {
    ok = run("wait 0.5") && shot("04-bonus.png");
  }
  if (!ok)
    return false;
  waitUntil(30, [] { return isTargetVisible("GamePlot") || !g_pGTotalLayer; });
  if (isTargetVisible("GamePlot") && !(shot("05-closing-dialogue.png") && run("tap-through")))
    return false;
  if (!waitUntil(30, [&] { return !stageShown(); })) {
    errors << "demo: the stage did not end within 30 s\n";
    return false;
  }
  return run("wait 1.0") && shot("06-results.png") && run("quit");
}

struct DemoSave {
  explicit DemoSave(bool wanted) {
    char pattern[] = "/tmp/tavrin-demo-XXXXXX";
    if (wanted && mkdtemp(pattern))
      path = pattern;
  }
  ~DemoSave() {
    std::error_code ignored;
    if (!path.empty())
      std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

void setUpFiles(const Options &options) {
  tv::FileUtils &files = tv::FileUtils::shared();
  if (!options.assetsDir.empty())
    files.addSearchPath(options.assetsDir);
  if (!options.saveDir.empty())
    files.setWritablePath(options.saveDir);
}

// What the engine does when the app has launched: the design screen and the first
// scene, and the stage asked for on the command line.
bool launch(const Options &options) {
  tv::Director &director = tv::Director::shared();
  director.setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::NoBorder);
  director.runWithScene(tv::Scene::create());
  if (!CreateDataBase()) // the save, created or repaired as at every start; it says why it refuses
    return false;
  if (!options.stage)
    return true;
  srand48(options.seed ? *options.seed : static_cast<long>(tv::Clock::epochSeconds()));
  g_bSkipIntro = options.skipIntro;
  std::string error;
  if (!StartStage(options.stageMap, options.stage, error)) {
    std::cerr << "tavrin: " << error << '\n';
    return false;
  }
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
  addBotCommands(runner);
  addSaveCommands(runner);
  bool ok = true;
  if (options.demo) {
    std::string shots = options.shotsDir.empty() ? "tavrin-demo" : options.shotsDir;
    std::cout << "Headless demo: stage " << kDemoMap << ":" << kDemoStage
              << " from its opening dialogue to its results; screenshots go to " << shots << "/\n";
    ok = runDemo(runner, shots, std::cerr);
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
  // The demo plays on a save of its own, so it starts as a new player and leaves the real one alone.
  DemoSave demoSave(options->demo && options->saveDir.empty());
  if (!demoSave.path.empty())
    options->saveDir = demoSave.path;
  if (options->service)
    std::cerr << "tavrin: the game service address is not used yet: the networked mode is still to come\n";
  setUpFiles(*options);
  DesktopHostBridge bridge({options->deviceId, options->platform.value_or(0)});
  setHostBridge(&bridge);

  // Until the menus exist, the window and the demo open straight onto the first stage.
  if (!options->stage && (options->demo || !options->headless)) {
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
  setHostBridge(nullptr);
  return status;
}
