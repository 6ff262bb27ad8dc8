// content-check ASSETS_DIR [LISTS_DIR]: loads every asset the game names through the engine,
// checks the stage data against its rules and plays a fresh save through the unlocking rules.
// Prints one line per problem and a closing count; exits 1 when anything is wrong.
#include "tools/content-check/Checks.h"

#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

#include <cstdio>
#include <filesystem>

namespace {

const char kUsage[] =
    "usage: content-check ASSETS_DIR [LISTS_DIR]\n"
    "  Checks the asset folder ASSETS_DIR against the lists expected-files.txt, expected-layouts.txt\n"
    "  and expected-animations.txt in LISTS_DIR (default: tools/content-check, from the source root).\n";

struct Check {
  const char *name;
  void (*run)(contentcheck::Report &, const std::string &lists);
};

const Check kChecks[] = {
    {"files", contentcheck::checkFiles},
    {"layouts", contentcheck::checkLayouts},
    {"animations", contentcheck::checkAnimations},
    {"main menu elements", contentcheck::checkMainMenuElements},
    {"xml shape", contentcheck::checkXmlShape},
    {"stage data", contentcheck::checkStageData},
    {"dialogues", contentcheck::checkDialogues},
    {"tutorials", contentcheck::checkTutorials},
    {"progression", contentcheck::checkProgression},
};

} // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3 || std::string(argv[1]).starts_with("-")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string assets = argv[1];
  std::string lists = argc == 3 ? argv[2] : "tools/content-check";
  if (!std::filesystem::is_directory(assets)) {
    std::fprintf(stderr, "content-check: no asset folder '%s'\n", assets.c_str());
    return 2;
  }
  tv::FileUtils::shared().setSearchPaths({assets});
  contentcheck::Report report;
  for (const Check &check : kChecks)
    check.run(report, lists);
  // What the checks loaded is let go: the caches first, then the objects only they held.
  tv::SpriteFrameCache::shared().removeAll();
  tv::TextureCache::shared().removeAllTextures();
  tv::AutoreleasePool::shared().drain();
  if (report.problems() > 0) {
    std::printf("content-check: %d problems\n", report.problems());
    return 1;
  }
  std::printf("content-check: all %d checks passed\n", report.checks());
  return 0;
}
