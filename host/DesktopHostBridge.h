#pragma once

#include "game/common/HostBridge.h"

#include <optional>
#include <string>

// The desktop's host side. The device identifier is the one given in the settings, or
// else a random one made on first use and kept in the file "device_id" of the writable
// path, so that the same player directory is the same device on every run. The desktop
// has no account service of its own: the device is the account, so a login succeeds at
// once and there is no other account to switch to.
class DesktopHostBridge : public HostBridge {
public:
  struct Settings {
    std::optional<std::string> deviceID; // e.g. from --device-id
    int platform = 0;                    // e.g. from --platform
    std::string language;                // "zh" or "en"; empty: the system's (systemLanguage)
  };

  DesktopHostBridge();
  explicit DesktopHostBridge(Settings settings);

  std::optional<std::string> getDeviceID() override;
  std::optional<int> getPlatform() override;
  bool login() override;
  bool switchAccount() override;
  std::optional<std::string> getLanguage() override;

  // The language the system's locale names (LC_ALL, else LC_MESSAGES, else LANG): Chinese
  // where it names Chinese, English otherwise.
  static std::string systemLanguage();

  static constexpr const char *kDeviceIDFile = "device_id";

private:
  Settings settings_;
};
