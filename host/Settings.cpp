// The desktop player's settings file ("key = value"), read and merged under the command line,
// and the search for the assets.
#include "host/Settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace {

// '\r' counts as blank, so a file with Windows line ends reads the same. Text of blanks alone
// returns early, since substr from npos would throw.
std::string trim(const std::string &text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Only a leading "~/" is replaced, and substr(1) keeps its slash: with HOME=/home/a, "~/games"
// becomes "/home/a/games". A bare "~", or an unset or empty HOME, leaves the path as written.
std::string expandHome(const std::string &path) {
  const char *home = std::getenv("HOME");
  if (path.rfind("~/", 0) == 0 && home && *home)
    return std::string(home) + path.substr(1);
  return path;
}

std::optional<int> parseInt(const std::string &text) {
  char *end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  // Empty text needs its own test: strtol would return 0 with *end at the terminator. "12x" fails
  // on *end; where long is wider than int, 3000000000 fails on INT_MAX.
  if (text.empty() || *end || errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return std::nullopt;
  return static_cast<int>(value);
}

} // namespace

std::string settingsPath() {
  if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
    return std::string(config) + "/tavrin/settings.ini";
  if (const char *home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/tavrin/settings.ini";
  return {};
}

// A key given twice keeps its last accepted value, as a rejected line changes nothing. Lines
// starting with '[' are passed over, so sections do not group keys.
Settings parseSettings(std::istream &in, const std::string &sourceName) {
  Settings settings;
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[')
      continue;
    // Splits at the first '=', so a value may hold more of them. Comments need their own line:
    // "lang = en # x" has the value "en # x" and is skipped.
    std::size_t equals = line.find('=');
    std::string key = equals == std::string::npos ? line : trim(line.substr(0, equals));
    std::string value = equals == std::string::npos ? std::string() : trim(line.substr(equals + 1));
    auto skip = [&](const char *why) {
      tv::log("Settings: %s:%d: %s, line skipped: %s", sourceName.c_str(), number, why, line.c_str());
    };
    if (equals == std::string::npos) {
      skip("no '='");
    } else if (key == "save_dir") {
      if (value.empty())
        skip("empty save_dir");
      else
        settings.saveDir = expandHome(value);
    } else if (key == "assets") {
      if (value.empty())
        skip("empty assets");
      else
        settings.assetsDir = expandHome(value);
    } else if (key == "platform") {
      if (std::optional<int> platform = parseInt(value))
        settings.platform = platform;
      else
        skip("platform is not a whole number");
    } else if (key == "service") {
      if (isServiceAddress(value))
        settings.service = value;
      else
        skip("service is not an http:// or https:// address");
    } else if (key == "lang") {
      if (value == "zh" || value == "en")
        settings.language = value;
      else
        skip("lang is not zh or en");
    } else if (key == "renderer") {
      if (value == "gl" || value == "software")
        settings.renderer = value;
      else
        skip("renderer is not gl or software");
    } else {
      skip("unknown key");
    }
  }
  return settings;
}

Settings loadSettings(const std::string &path) {
  std::ifstream in(path);
  if (!in)
    return {};
  return parseSettings(in, path);
}

// An empty string or optional means still open, so a platform of 0 from the command line wins. The
// language is not merged here; main hands it to the host bridge.
void mergeSettings(const Settings &settings, Options &options) {
  if (options.saveDir.empty())
    options.saveDir = settings.saveDir;
  if (!options.platform)
    options.platform = settings.platform;
  if (!options.service)
    options.service = settings.service;
  if (options.renderer.empty())
    options.renderer = settings.renderer;
  options.assetsDir = findAssets(options.assetsDir, settings.assetsDir);
}

std::string findAssets(const std::string &given, const std::string &fromSettings) {
  if (!given.empty())
    return given;
  if (const char *env = std::getenv("TAVRIN_ASSETS"); env && *env)
    return env;
  std::error_code ec;
  // If the link cannot be read, programDir is empty and "assets" would mean the current folder,
  // hence the ec test below. From /usr/bin the second candidate normalises to
  // /usr/share/tavrin/assets.
  std::filesystem::path programDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  // Beside the program in the build tree; in share/ of the prefix it is installed under.
  if (!ec)
    for (const std::filesystem::path &folder : {programDir / "assets", programDir / "../share/tavrin/assets"})
      if (std::filesystem::is_directory(folder, ec))
        return folder.lexically_normal().string();
  return fromSettings;
}
