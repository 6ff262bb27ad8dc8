#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "host/DesktopHostBridge.h"
#include "host/Options.h"
#include "host/ScriptRunner.h"

namespace {

// The tour the play command shows where there is no display.
constexpr const char *kDemoScript = "wait 1.0\n"
                                    "dump scene\n"
                                    "quit\n";

void setUpFiles(const Options &options) {
  tv::FileUtils &files = tv::FileUtils::shared();
  std::string assets = options.assetsDir;
  if (assets.empty())
    if (const char *env = std::getenv("TAVRIN_ASSETS"))
      assets = env;
  if (!assets.empty())
    files.addSearchPath(assets);
  if (!options.saveDir.empty())
    files.setWritablePath(options.saveDir);
}

int runHeadless(const Options &options) {
  tv::Clock::useVirtualTime();
  tv::Director &director = tv::Director::shared();
  director.runWithScene(tv::Scene::create());

  ScriptRunner runner(std::cout);
  bool ok = true;
  if (options.demo) {
    std::cout << "Headless demo: an empty scene, one second of game time.\n";
    std::istringstream demo(kDemoScript);
    ok = runner.run(demo, "demo", std::cerr);
  } else if (!options.script.empty()) {
    if (options.script == "-") {
      ok = runner.run(std::cin, "stdin", std::cerr);
    } else {
      std::ifstream in(options.script);
      if (!in) {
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
  setUpFiles(*options);
  DesktopHostBridge bridge({options->deviceId, options->platform.value_or(0)});
  setHostBridge(&bridge);
  if (!options->headless) {
    std::cout << "The desktop window is not built yet: running headless.\n";
    options->headless = true;
    if (options->script.empty())
      options->demo = true;
  }
  int status = runHeadless(*options);
  setHostBridge(nullptr);
  return status;
}
