// tavrin-tool: small jobs on the game's data from the command line.
#include "engine/base/CommandLine.h"
#include "engine/res/FileUtils.h"
#include "game/common/HostBridge.h"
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

// Runs one of three jobs named by the first word: preparing a save, describing a stage in words,
// or taking a picture of one. main picks the job and hands it the rest of the command line. The
// job reads it through parseArguments, and the shared FileUtils is pointed at the asset folder by
// useAssets before any game code runs. Results go to standard output and complaints to standard
// error. A job exits with 1 when the work itself fails, and with 2 when its arguments do not read
// or no assets are found.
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

// A subcommand's command line: its options by name ("--json" is "" when given) and its other
// words; nullopt when it does not read, after one line saying why on standard error.
struct Arguments {
  std::map<std::string, std::string> options;
  std::vector<std::string> words;
  bool has(const std::string &name) const { return options.count(name) != 0; }
};

// The specs name options without dashes, while lookups in the result use them with dashes, as in
// has("--dir"). words is only an upper limit: too few words pass here, so each job checks for the
// ones it needs.
std::optional<Arguments> parseArguments(int argc, char **argv, const std::vector<tv::OptionSpec> &specs,
                                        size_t words) {
  tv::CommandLine line;
  std::string error;
  if (!tv::parseCommandLine(argc, argv, specs, line, error)) {
    tv::usageError("tavrin-tool", std::string(argv[0]) + ": " + error);
    return std::nullopt;
  }
  // More words than the limit means that index words exists and is the first surplus one. With a
  // limit of 1, "stage 1:2 extra" complains about 'extra'.
  if (line.words.size() > words) {
    tv::usageError("tavrin-tool", std::string(argv[0]) + ": unexpected argument '" + line.words[words] + "'");
    return std::nullopt;
  }
  Arguments arguments{{}, line.words};
  // An option given twice keeps its last value, since the later assignment replaces the earlier
  // one.
  for (const tv::ParsedOption &option : line.options)
    arguments.options[option.name] = option.value;
  return arguments;
}

// The built assets on the search path: --assets, else as the game finds them.
// False, saying why, when there are none.
bool useAssets(const Arguments &arguments) {
  // The settings are loaded even when --assets is given, because their folder is passed along as
  // the last resort.
  std::string assets = findAssets(arguments.has("--assets") ? arguments.options.at("--assets") : "",
                                  loadSettings(settingsPath()).assetsDir);
  std::error_code ec;
  if (assets.empty())
    tv::usageError("tavrin-tool", "no asset folder found: build the assets or give --assets DIR");
  else if (!fs::is_directory(assets, ec))
    tv::usageError("tavrin-tool", "no asset folder '" + assets + "'");
  else
    tv::FileUtils::shared().setSearchPaths({fs::absolute(assets).string()});
  // Repeats the tests of the chain above, so true is returned only when the search path was set.
  // Callers turn false into exit status 2 without printing anything more.
  return !assets.empty() && !ec && fs::is_directory(assets, ec);
}

int newSave(int argc, char **argv) {
  std::optional<Arguments> arguments =
      parseArguments(argc, argv, {{"dir", true}, {"device-id", true}, {"assets", true}}, 0);
  if (!arguments)
    return 2;
  if (!arguments->has("--dir"))
    return tv::usageError("tavrin-tool", "new-save needs --dir DIR");
  std::string dir = arguments->options.at("--dir");
  if (!useAssets(*arguments))
    return 2;
  tv::FileUtils &files = tv::FileUtils::shared();
  // The writable path has to be set before CreateDataBase, since the save is looked for under it
  // afterwards.
  files.setWritablePath(dir);

  DesktopHostBridge::Settings settings;
  if (arguments->has("--device-id"))
    settings.deviceID = arguments->options.at("--device-id");
  DesktopHostBridge bridge(settings);
  // The game code reaches the host through a global pointer, and bridge lives on this function's
  // stack. The pointer is therefore cleared straight after the call, before either return, or it
  // would outlive the object.
  setHostBridge(&bridge);
  bool prepared = CreateDataBase(); // says why when it refuses
  setHostBridge(nullptr);
  if (!prepared)
    return 1;

  // The name is joined on without a separator, so this relies on getWritablePath() ending in one.
  std::string save = files.getWritablePath() + "tav.db";
  std::error_code ec;
  // A second check after CreateDataBase reports success: the path is printed only if the file is
  // really there. With ec, a file system error counts as a missing file instead of throwing.
  if (!fs::is_regular_file(save, ec)) {
    std::fprintf(stderr, "tavrin-tool: could not write %s\n", save.c_str());
    return 1;
  }
  std::printf("%s\n", save.c_str());
  return 0;
}

// The stage the first word names, and --lang; false, saying why, when either is wrong.
bool stageAndLanguage(const Arguments &arguments, const char *command, int &map, int &stage,
                      std::string &language) {
  // The empty test must come first, as it guards words[0] both here and in the message below.
  if (arguments.words.empty() || !ParseMapStage(arguments.words[0], map, stage)) {
    tv::usageError("tavrin-tool",
                   std::string(command) + ": " +
                       (arguments.words.empty() ? "which stage? (MAP:STAGE)"
                                                : "'" + arguments.words[0] + "' is not MAP:STAGE"));
    return false;
  }
  // Only the exact spellings zh and en pass, so "EN" is refused. By this point map and stage are
  // already filled in, and callers must not use them when the result is false.
  language = arguments.has("--lang") ? arguments.options.at("--lang") : "zh";
  if (language == "zh" || language == "en")
    return true;
  tv::usageError("tavrin-tool", std::string(command) + ": --lang wants zh or en, not '" + language + "'");
  return false;
}

int stage(int argc, char **argv) {
  std::optional<Arguments> arguments =
      parseArguments(argc, argv, {{"json"}, {"lang", true}, {"assets", true}}, 1);
  int map = 0, stage = 0;
  std::string lang;
  // The order matters: the first test guards the dereferences after it, and the assets are looked
  // for only once the stage and language have been read.
  if (!arguments || !stageAndLanguage(*arguments, "stage", map, stage, lang) || !useAssets(*arguments))
    return 2;
  // The English story and tutorial files stand in front of the Chinese ones, as in the game.
  tv::FileUtils::shared().setLanguage(lang == "en" ? "en" : "");
  std::string error;
  if (!PrintStage(map, stage, arguments->has("--json"), error)) {
    std::fprintf(stderr, "tavrin-tool: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int shot(int argc, char **argv) {
  std::optional<Arguments> arguments =
      parseArguments(argc, argv, {{"after-intro"}, {"seed", true}, {"lang", true}, {"assets", true}}, 2);
  ShotRequest request;
  if (!arguments || !stageAndLanguage(*arguments, "shot", request.map, request.stage, request.language))
    return 2;
  // stageAndLanguage has already refused an empty list, so fewer than two words here means that
  // the output file is missing.
  if (arguments->words.size() < 2)
    return tv::usageError("tavrin-tool", "shot: where to? (OUT.png after MAP:STAGE)");
  request.out = arguments->words[1];
  request.afterIntro = arguments->has("--after-intro");
  if (arguments->has("--seed")) {
    const std::string &text = arguments->options.at("--seed");
    char *end = nullptr;
    request.seed = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12x" leaves end at the 'x' and is refused, as is "-1",
    // while "0" passes. Empty text needs its own test, because strtol then returns 0 with end at
    // the terminator, which looks like a valid 0.
    if (text.empty() || *end || request.seed < 0)
      return tv::usageError("tavrin-tool", "shot: --seed wants a number from 0, not '" + text + "'");
  }
  // Left until all arguments are checked, so a bad seed is reported before the assets are searched
  // for. The language travels in the request here, where stage sets it on FileUtils itself.
  if (!useAssets(*arguments))
    return 2;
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
  // Without arguments the command is empty, matches no job and falls through to the question at
  // the end.
  std::string command = argc > 1 ? argv[1] : "";
  // Each subcommand reads the words after its name, its name standing as the program's.
  if (command == "new-save")
    return newSave(argc - 1, argv + 1);
  // For "tavrin-tool stage 1:2 --json", argc goes from 4 to 3 and argv[0] becomes "stage", which
  // parseArguments puts in front of its messages.
  if (command == "stage")
    return stage(argc - 1, argv + 1);
  if (command == "shot")
    return shot(argc - 1, argv + 1);
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version" || command == "-V") {
    tv::printVersion("tavrin-tool");
    return 0;
  }
  return tv::usageError("tavrin-tool", command.empty()
                                           ? "which job? (new-save, stage or shot)"
                                           : "no job '" + command + "' (new-save, stage or shot)");
}
