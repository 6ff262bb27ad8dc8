// The desktop's host side: the device identifier from the settings or made once and kept, the
// platform, the system language, and a login that succeeds at once.
#include "host/DesktopHostBridge.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/shell/AppDelegate.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace {

std::string trimmed(const std::string &text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos)
    return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// Drawn from the system's entropy, not from the game's generator, so that making an
// identifier never changes a seeded run.
std::string randomIdentifier() {
  static const char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string id;
  for (int i = 0; i < 32; ++i)
    id += kHex[device() % 16];
  return id;
}

} // namespace

DesktopHostBridge::DesktopHostBridge() = default;
DesktopHostBridge::DesktopHostBridge(Settings settings) : settings_(std::move(settings)) {}

std::optional<std::string> DesktopHostBridge::getDeviceID() {
  if (settings_.deviceID)
    return settings_.deviceID;
  std::string path = tv::FileUtils::shared().getWritablePath() + kDeviceIDFile;
  std::ifstream in(path);
  std::string stored;
  if (in && std::getline(in, stored) && !trimmed(stored).empty())
    return trimmed(stored);
  std::string id = randomIdentifier();
  std::ofstream out(path, std::ios::trunc);
  if (!(out << id << '\n'))
    tv::log("host: cannot keep the device identifier in %s", path.c_str());
  // Kept for this run even when the file could not be written.
  settings_.deviceID = id;
  return id;
}

std::optional<int> DesktopHostBridge::getPlatform() {
  return settings_.platform;
}

std::optional<std::string> DesktopHostBridge::getLanguage() {
  return settings_.language.empty() ? systemLanguage() : settings_.language;
}

std::string DesktopHostBridge::systemLanguage() {
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char *value = std::getenv(name); value && *value)
      return std::string(value).rfind("zh", 0) == 0 ? "zh" : "en";
  return "en";
}

bool DesktopHostBridge::login() {
  loginCallback(1, "");
  return true;
}

bool DesktopHostBridge::switchAccount() {
  tv::log("host: the desktop has a single account");
  return true;
}
