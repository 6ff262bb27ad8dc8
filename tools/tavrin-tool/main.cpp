// tavrin-tool: small jobs on the game's data from the command line.
#include "engine/base/CommandLine.h"
#include "engine/res/FileUtils.h"
#include "game/online/HostBridge.h"
#include "game/save/SaveSchema.h"
#include "host/DesktopHostBridge.h"
#include "host/Settings.h"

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
    "  new-save   prepares the save DIR/tav.db as the game does on start-up. TEXT stands for the\n"
    "             identifier the host reports (the save holds its MD5); without it the desktop's\n"
    "             identifier kept in DIR is used. The stage data is read from --assets, else from\n"
    "             $TAVRIN_ASSETS, else from the folder \"assets\" beside this program, else from the\n"
    "             assets folder of the settings file.\n";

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

int newSave(const std::vector<std::string> &args) {
  std::optional<std::map<std::string, std::string>> options =
      parseOptions(args, {"--dir", "--device-id", "--assets"});
  if (!options || !options->count("--dir"))
    return usage();
  std::string dir = options->at("--dir");
  std::string assets = findAssets(options->count("--assets") ? options->at("--assets") : "",
                                  loadSettings(settingsPath()).assetsDir);

  tv::FileUtils &files = tv::FileUtils::shared();
  files.setSearchPaths({assets});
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

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "new-save")
    return newSave({args.begin() + 1, args.end()});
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
