#pragma once

#include <istream>
#include <optional>
#include <string>

#include "host/Options.h"

// The desktop player's own choices, kept in a small "key = value" file:
//   save_dir = ~/games/tavrin
//   platform = 101
//   service = http://127.0.0.1:8080/
//   assets = ~/games/tavrin/assets
//   lang = en
//   renderer = software
// '#' and ';' start comment lines; a leading "~/" in save_dir is the home directory.
struct Settings {
  std::string saveDir;
  std::optional<int> platform;
  std::optional<std::string> service;
  std::string assetsDir;
  std::string language; // "zh" or "en": the host's language, in place of the system's
  std::string renderer; // "gl" or "software"
};

// $XDG_CONFIG_HOME/tavrin/settings.ini, else ~/.config/tavrin/settings.ini;
// empty when neither variable is set.
std::string settingsPath();

// Lines that are not understood are skipped with a log line naming `sourceName` and the line number.
Settings parseSettings(std::istream &in, const std::string &sourceName);
// A missing file is no settings, silently.
Settings loadSettings(const std::string &path);

// Fills what the command line left open; the command line wins. The assets folder
// is found as findAssets says.
void mergeSettings(const Settings &settings, Options &options);

// Where the built assets are: `given` (--assets), else $TAVRIN_ASSETS, else the
// folder "assets" beside this program where there is one, else the installed
// share/tavrin/assets beside its bin/ folder, else `fromSettings`;
// empty when none of them names a folder.
std::string findAssets(const std::string &given, const std::string &fromSettings);
