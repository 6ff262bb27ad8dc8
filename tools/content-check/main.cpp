// content-check ASSETS_DIR [LISTS_DIR]: loads every asset the game names through the engine,
// checks the stage data against its rules and plays a fresh save through the unlocking rules.
// Prints one line per problem and a closing count; exits 1 when anything is wrong.
#include "tools/content-check/Checks.h"

#include "engine/base/CommandLine.h"
#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: content-check ASSETS_DIR [LISTS_DIR]\n"
    "  Checks the asset folder ASSETS_DIR against the lists expected-files.txt, expected-layouts.txt\n"
    "  and expected-animations.txt in LISTS_DIR (default: the lists installed with\n"
    "  the program, else those of the source tree it was built from).\n";

// The lists ship with the program: in share/tavrin/content-check where it is installed,
// else in its source folder, which the build tree's program was made from.
std::string defaultLists() {
  std::error_code ec;
  fs::path installed = fs::read_symlink("/proc/self/exe", ec).parent_path() / "../share/tavrin/content-check";
  if (!ec && fs::is_directory(installed, ec))
    return installed.lexically_normal().string();
  return TAVRIN_CONTENT_CHECK_LISTS;
}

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
    {"languages", contentcheck::checkLanguages},
    {"progression", contentcheck::checkProgression},
};

} // namespace

int main(int argc, char **argv) {
  tv::CommandLine line;
  std::string error;
  if (!tv::parseCommandLine(argc, argv, {{"help", false, 'h'}, {"version", false, 'V'}}, line, error))
    return tv::usageError("content-check", error);
  for (const tv::ParsedOption &option : line.options) {
    if (option.name == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    tv::printVersion("content-check");
    return 0;
  }
  if (line.words.empty() || line.words.size() > 2)
    return tv::usageError("content-check", line.words.empty()
                                               ? "no asset folder given"
                                               : "unexpected argument '" + line.words[2] + "'");
  std::string assets = line.words[0];
  std::string lists = line.words.size() == 2 ? line.words[1] : defaultLists();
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
