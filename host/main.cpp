// The desktop program: its options and settings, the files, the built-in service, and the run
// in a window, headless with a script, or as the seeded demo.
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Clock.h"
#include "engine/base/CommandLine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/online/MyHttpLink.h"
#include "game/progress/StageStart.h"
#include "game/save/Language.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/MainMenu.h"
#include "game/shell/QuitGame.h"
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
#include "host/SoundCommands.h"
#include "service/GameService.h"

namespace {

// The tour the play command shows where there is no display: the first stage with a
// fixed seed, from its opening dialogue through play by the bot to its results.
constexpr int kDemoMap = 1, kDemoStage = 1;
constexpr long kDemoSeed = 1;
constexpr long kDemoClock = 1767225600; // 2026-01-01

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
            shot("02-goal-panel.png") && run("bot 3") && shot("03-play.png") && run("dump board") &&
            run("bot") && run("dump stage");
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
  // Many steps left make a long bonus.
  waitUntil(60, [] { return isTargetVisible("GamePlot") || !g_pGTotalLayer; });
  if (isTargetVisible("GamePlot") && !(shot("05-closing-dialogue.png") && run("tap-through")))
    return false;
  if (!waitUntil(30, [&] { return !stageShown(); })) {
    errors << "demo: the stage did not end within 30 s\n";
    return false;
  }
  // The panel drops and the score counts up before the shot.
  return run("wait 4.0") && shot("06-results.png") && run("quit");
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
  // Absolute, so that a picture decoded later finds its file whatever its path was given as.
  if (!options.assetsDir.empty())
    files.addSearchPath(std::filesystem::absolute(options.assetsDir).string());
  if (!options.saveDir.empty())
    files.setWritablePath(options.saveDir);
}

// What the engine does when the app has launched: the root scene with the logo, then the
// home screen; or, asked for on the command line, a stage at once.
bool launch(const Options &options) {
  // srand48 keeps the low 32 bits of its seed, so on a 32-bit processor a seed past LONG_MAX
  // that becomes negative as a long seeds the same draws.
  std::optional<long> seed;
  if (options.seed)
    seed = static_cast<long>(*options.seed);
  if (seed) {
    // Only a clock that starts at a fixed moment repeats the reseeds from the time of day;
    // elsewhere (a window, a headless run on the real date) the seed leaves the time out.
    if (tv::Clock::isVirtual() && options.clock)
      srand48(*seed);
    else
      UseFixedSeed(*seed);
  }
  if (options.mode)
    g_iPlayMode = *options.mode;
  if (!ApplicationDidFinishLaunching()) // the save, created or repaired; it says why it refuses
    return false;
  if (!options.stage)
    return true;
  SceneSwitch::GameLeaveScene(kLogoScreen);
  KeyRetMen();
  if (options.mode)
    m_iConOrLockMode = *options.mode;
  srand48(seed.value_or(static_cast<long>(tv::Clock::epochSeconds())));
  g_bSkipIntro = options.skipIntro;
  std::string error;
  if (!StartStage(options.stageMap, options.stage, error)) {
    std::cerr << "tavrin: " << error << '\n';
    return false;
  }
  return true;
}

// The demo is a tour of the first stage; everything else starts at the logo.
void becomeDemo(Options &options) {
  options.demo = true;
  if (!options.stage) {
    options.stageMap = kDemoMap;
    options.stage = kDemoStage;
  }
  options.seed = options.seed.value_or(kDemoSeed);
  options.clock = options.clock.value_or(kDemoClock); // its own save: the same tour every time
}

// The demo's screenshots, unless --shots says otherwise: the user's cache, never the
// folder the program happens to be started in.
std::string demoShotsDir() {
  if (const char *cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
    return std::string(cache) + "/tavrin/demo";
  if (const char *home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.cache/tavrin/demo";
  return "/tmp/tavrin-demo";
}

int runHeadless(const Options &options) {
  // Virtual time from the real moment, so what the save stores (its creation, the stamina
  // clock) is true for the next real start; --clock fixes the moment for runs that repeat.
  tv::Clock::useRealTime();
  tv::Clock::useVirtualTime(options.clock ? *options.clock : tv::Clock::epochSeconds());
  // Nothing is heard headless; what would have been is kept for "dump sounds".
  auto sounds = std::make_shared<tv::RecordingAudio>();
  tv::AudioEngine::shared().setBackend(sounds);
  tv::Director &director = tv::Director::shared();
  // Asked for, the GL renderer must be there: screenshots in software would pass for its own.
  std::string why;
  if (options.renderer == "gl" && !useGlCapture(why)) {
    std::cerr << "tavrin: --renderer gl: no OpenGL ES 2 context: " << why << '\n';
    return 2;
  }
  // Let go at every return, once the scene is gone.
  struct StopGlCapture {
    ~StopGlCapture() { stopGlCapture(); }
  } stopGl;
  if (!launch(options)) {
    director.reset();
    return 2;
  }

  ScriptRunner runner(std::cout);
  addRenderCommands(runner);
  addBoardCommands(runner);
  addBotCommands(runner, static_cast<unsigned>(options.seed.value_or(1)));
  addSaveCommands(runner);
  addSoundCommands(runner, sounds);
  bool ok = true;
  if (options.demo) {
    std::string shots = options.shotsDir.empty() ? demoShotsDir() : options.shotsDir;
    std::cout << "Headless demo: stage " << options.stageMap << ":" << options.stage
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
        director.reset();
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
// It only binds at start, so the game has its address; its database (on a first start, the
// tables and their disk syncs) and its threads wait for the game's first request, which waits
// in the socket's queue meanwhile. A player who never presses Play never pays for them.
struct BuiltInService {
  std::unique_ptr<GameService> service;
  std::thread opening;
  ~BuiltInService() {
    if (opening.joinable())
      opening.join();
  }
};

void startService(const Options &options, BuiltInService &builtIn) {
  if (const char *key = std::getenv("TAVRIN_SERVICE_KEY"); key && *key)
    MyHttpLink::setRequestKey(key);
  if (options.service) {
    MyHttpLink::setBaseAddress(*options.service);
    return;
  }
  ServiceOptions settings;
  settings.dataDir = tv::FileUtils::shared().getWritablePath();
  settings.clock = [] { return tv::Clock::epochSeconds(); };
  settings.limits.workers = 2;
  settings.limits.maxConnections = 64; // one player
  settings.key = MyHttpLink::requestKey();
  auto service = std::make_unique<GameService>(settings);
  std::string error;
  if (!service->listen(error)) {
    std::cerr << "tavrin: the built-in game service did not start (" << error
              << "); Play will not connect.\n";
    return;
  }
  MyHttpLink::setBaseAddress("http://127.0.0.1:" + std::to_string(service->port()) + "/");
  tv::HttpClient::shared().beforeFirstRequest([&builtIn, started = service.get()] {
    builtIn.opening = std::thread([started] {
      std::string error;
      if (!started->start(error))
        std::cerr << "tavrin: the built-in game service cannot open its data (" << error
                  << "); Play will not connect.\n";
    });
  });
  builtIn.service = std::move(service);
}

// A timing run (--frames) also says when the home screen first showed, and how long the
// logo before it ran in game time, so that a benchmark can leave out the wait the logo
// imposes by design and count only the work of starting.
void reportMainMenuShown() {
  tv::Director &director = tv::Director::shared();
  static double logoSeconds = 0;
  static bool reported = false;
  director.getScheduler().scheduleUpdate(
      &logoSeconds, 0, [](float dt) { logoSeconds += dt; }, false);
  director.setRenderHook([draw = director.getRenderHook()](tv::Scene &scene) {
    draw(scene);
    if (reported || !g_pMainMenu)
      return;
    reported = true;
    std::cout << "Main menu drawn after " << logoSeconds << " s of logo" << std::endl;
    tv::Director::shared().getScheduler().unscheduleUpdate(&logoSeconds);
  });
}

} // namespace

int main(int argc, char **argv) {
  std::string error;
  std::optional<Options> options = parseOptions(argc, argv, error);
  if (!options)
    return tv::usageError("tavrin", error);
  if (options->help) {
    std::cout << usageText();
    return 0;
  }
  if (options->version) {
    tv::printVersion("tavrin");
    return 0;
  }
  if (options->verbose)
    tv::setLogDebug(true);
  Settings settings = loadSettings(settingsPath());
  mergeSettings(settings, *options);
  std::error_code noFolder;
  if (options->assetsDir.empty())
    return tv::usageError("tavrin", "no asset folder found: give --assets DIR or set TAVRIN_ASSETS");
  if (!std::filesystem::is_directory(options->assetsDir, noFolder))
    return tv::usageError("tavrin", "no asset folder '" + options->assetsDir + "'");
  std::string why;
  if (!options->headless && !WindowSystemReady(why)) {
    std::cout << "No window could be opened (" << why << "): running headless instead.\n";
    options->headless = true;
    options->demo = options->demo || options->script.empty();
  }
  // The demo plays on a save of its own, so it starts as a new player and leaves the real one alone.
  DemoSave demoSave(options->demo && options->saveDir.empty());
  if (!demoSave.path.empty())
    options->saveDir = demoSave.path;
  setUpFiles(*options);
  // The settings' language stands in for the system's; --lang for the player's own choice too.
  DesktopHostBridge bridge({options->deviceId, options->platform.value_or(0), settings.language});
  SetLanguageForRun(options->language);
  setHostBridge(&bridge);
  BuiltInService service;
  startService(*options, service);

  if (options->demo)
    becomeDemo(*options);

  int status = -1;
  if (!options->headless) {
    // glibc raises its threshold for mapping a block of its own to the largest block freed, so
    // once a picture's pixels are let go, the next pictures' come from the heap, which keeps
    // their pages after they are freed: megabytes held for nothing while a screen is shown.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    bool launched = true;
    status = runWindowed(
        [&] {
          if (!(launched = launch(*options)))
            tv::Director::shared().end();
          else if (options->frames > 0 && !options->stage)
            reportMainMenuShown();
        },
        options->frames, options->renderer);
    if (!launched)
      status = 2;
    if (status == 1) {
      std::cout << "No window could be opened: running headless instead.\n";
      if (options->script.empty())
        becomeDemo(*options);
      status = -1;
    }
  }
  if (status == -1)
    status = runHeadless(*options);
  tv::HttpClient::shared().shutdown(); // before the service it may be talking to stops
  tv::HttpClient::shared().beforeFirstRequest(nullptr);
  setHostBridge(nullptr);
  return status;
}
