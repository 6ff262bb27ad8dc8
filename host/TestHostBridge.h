#pragma once

#include "game/common/HostBridge.h"

#include <optional>
#include <string>

// A host for tests: it answers with the values set here, lacks a method whose value is
// empty or whose flag is off, and counts the login and account-switch calls. It never
// answers a login by itself; a test calls loginCallback as the host would.
class TestHostBridge : public HostBridge {
public:
  std::optional<std::string> deviceID;
  std::optional<int> platform;
  std::optional<std::string> language;
  bool hasLogin = true;
  bool hasSwitchAccount = true;
  int loginCalls = 0;
  int switchAccountCalls = 0;

  std::optional<std::string> getDeviceID() override { return deviceID; }
  std::optional<int> getPlatform() override { return platform; }
  std::optional<std::string> getLanguage() override { return language; }
  bool login() override {
    loginCalls += hasLogin;
    return hasLogin;
  }
  bool switchAccount() override {
    switchAccountCalls += hasSwitchAccount;
    return hasSwitchAccount;
  }
};
