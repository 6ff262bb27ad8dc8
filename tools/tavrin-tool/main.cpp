// tavrin-tool: small jobs on the game's data from the command line.
#include "engine/base/CommandLine.h"
#include "engine/res/FileUtils.h"
#include "game/online/HostBridge.h"
#include "game/progress/StageStart.h"
#include "game/save/SaveSchema.h"
#include "host/DesktopHostBridge.h"
#include "host/Settings.h"
#include "tools/tavrin-tool/StageShot.h"
#include "tools/tavrin-tool/StageText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: tavrin-tool new-save --dir DIR [--device-id TEXT] [--assets DIR]\n"
    "       tavrin-tool stage MAP:STAGE [--json] [--lang L] [--assets DIR]\n"
    "       tavrin-tool shot MAP:STAGE OUT.png [--after-intro] [--seed N] [--lang L] [--assets DIR]\n"
    "  new-save   prepares the save DIR/tav.db as the game does on start-up. TEXT stands for the\n"
    "             identifier the host reports (the save holds its MD5); without it the desktop's\n"
    "             identifier kept in DIR is used.\n"
    "  stage      prints one stage in words: colours, limit, goals, obstacles, enemies, star scores,\n"
    "             quest item, rewards, dialogue lines and tutorial; --json for tools.\n"
    "  shot       writes a screenshot of the stage as it opens (its dialogue, or the goal panel), or\n"
    "             with --after-intro of its first playable frame, on a fresh save with the seed N\n"
    "             (default 1).\n"
    "  --lang L     zh (the default) or en: the language of the dialogue, the tutorial and the pictures.\n"
    "  The assets are read from --assets, else from $TAVRIN_ASSETS, else from the folder \"assets\"\n"
    "  beside this program, else from the assets folder of the settings file.\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Options of the form --name VALUE; nullopt when one is unknown or lacks its value.
std::optional<std::map<std::string, std::string>> parseOptions(const std::vector<std::string> &args,
                                                               const std::vector<std::string> &known) {
  std::map<std::string, std::string> options;
  for (size_t i = 0; i < args.size(); i += 2) {
    bool isKnown = std::find(known.begin(), known.end(), args[i]) != known.end();
    if (!isKnown || i + 1 >= args.size())
      return std::nullopt;
    options[args[i]] = args[i + 1];
  }
  return options;
}

// The built assets on the search path: --assets, else as the game finds them.
std::string useAssets(const std::map<std::string, std::string> &options) {
  std::string assets = findAssets(options.count("--assets") ? options.at("--assets") : "",
                                  loadSettings(settingsPath()).assetsDir);
  if (!assets.empty())
    tv::FileUtils::shared().setSearchPaths({fs::absolute(assets).string()});
  return assets;
}

int newSave(const std::vector<std::string> &args) {
  std::optional<std::map<std::string, std::string>> options =
      parseOptions(args, {"--dir", "--device-id", "--assets"});
  if (!options || !options->count("--dir"))
    return usage();
  std::string dir = options->at("--dir");
  useAssets(*options);
  tv::FileUtils &files = tv::FileUtils::shared();
  files.setWritablePath(dir);

  DesktopHostBridge::Settings settings;
  if (options->count("--device-id"))
    settings.deviceID = options->at("--device-id");
  DesktopHostBridge bridge(settings);
  setHostBridge(&bridge);
  bool prepared = CreateDataBase(); // says why when it refuses
  setHostBridge(nullptr);
  if (!prepared)
    return 1;

  std::string save = files.getWritablePath() + "tav.db";
  std::error_code ec;
  if (!fs::is_regular_file(save, ec)) {
    std::fprintf(stderr, "tavrin-tool: could not write %s\n", save.c_str());
    return 1;
  }
  std::printf("%s\n", save.c_str());
  return 0;
}

// The stage named by the first argument and the options after the words the command takes;
// flags (options without a value) are given as "1". Nullopt, with the usage printed, when
// the arguments do not fit.
std::optional<std::map<std::string, std::string>>
stageArguments(const std::vector<std::string> &args, size_t words, const std::vector<std::string> &flags,
               const std::vector<std::string> &known, int &map, int &stage) {
  if (args.size() < words || !ParseMapStage(args[0], map, stage)) {
    std::fprintf(stderr, "tavrin-tool: %s\n",
                 args.empty() ? "which stage? (MAP:STAGE)" : ("'" + args[0] + "' is not MAP:STAGE").c_str());
    return std::nullopt;
  }
  std::vector<std::string> rest;
  std::map<std::string, std::string> given;
  for (size_t i = words; i < args.size(); ++i)
    if (std::find(flags.begin(), flags.end(), args[i]) != flags.end())
      given[args[i]] = "1";
    else
      rest.push_back(args[i]);
  std::optional<std::map<std::string, std::string>> options = parseOptions(rest, known);
  if (!options) {
    usage();
    return std::nullopt;
  }
  options->insert(given.begin(), given.end());
  return options;
}

// --lang: "zh" unless it names "en"; false, saying why, for any other.
bool language(const std::map<std::string, std::string> &options, std::string &language) {
  language = options.count("--lang") ? options.at("--lang") : "zh";
  if (language == "zh" || language == "en")
    return true;
  std::fprintf(stderr, "tavrin-tool: --lang wants zh or en, not '%s'\n", language.c_str());
  return false;
}

int stage(const std::vector<std::string> &args) {
  int map = 0, stage = 0;
  std::optional<std::map<std::string, std::string>> options =
      stageArguments(args, 1, {"--json"}, {"--lang", "--assets"}, map, stage);
  std::string lang;
  if (!options || !language(*options, lang))
    return 2;
  if (useAssets(*options).empty()) {
    std::fputs("tavrin-tool: no assets found (build them or pass --assets DIR)\n", stderr);
    return 2;
  }
  // The English story and tutorial files stand in front of the Chinese ones, as in the game.
  tv::FileUtils::shared().setLanguage(lang == "en" ? "en" : "");
  std::string error;
  if (!PrintStage(map, stage, options->count("--json") != 0, error)) {
    std::fprintf(stderr, "tavrin-tool: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int shot(const std::vector<std::string> &args) {
  ShotRequest request;
  std::optional<std::map<std::string, std::string>> options = stageArguments(
      args, 2, {"--after-intro"}, {"--seed", "--lang", "--assets"}, request.map, request.stage);
  if (!options)
    return 2;
  request.out = args[1];
  request.afterIntro = options->count("--after-intro") != 0;
  if (options->count("--seed")) {
    const std::string &text = options->at("--seed");
    char *end = nullptr;
    request.seed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || request.seed < 0) {
      std::fprintf(stderr, "tavrin-tool: --seed wants a number from 0, not '%s'\n", text.c_str());
      return 2;
    }
  }
  if (!language(*options, request.language))
    return 2;
  if (useAssets(*options).empty()) {
    std::fputs("tavrin-tool: no assets found (build them or pass --assets DIR)\n", stderr);
    return 2;
  }
  std::string error;
  if (!ShootStage(request, error)) {
    std::fprintf(stderr, "tavrin-tool: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", request.out.c_str());
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::vector<std::string> rest =
      args.empty() ? args : std::vector<std::string>(args.begin() + 1, args.end());
  if (!args.empty() && args[0] == "new-save")
    return newSave(rest);
  if (!args.empty() && args[0] == "stage")
    return stage(rest);
  if (!args.empty() && args[0] == "shot")
    return shot(rest);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!args.empty() && (args[0] == "--version" || args[0] == "-V")) {
    tv::printVersion("tavrin-tool");
    return 0;
  }
  return usage();
}
