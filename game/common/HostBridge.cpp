// The game's calls to the app's host side, each with what happens when the host lacks the
// method, and the hashed device identifier.
#include "game/common/HostBridge.h"

#include "engine/ui/MessageBox.h"
#include "protocol/MD5.h"

namespace {
HostBridge *g_pHostBridge = nullptr;
} // namespace

void setHostBridge(HostBridge *bridge) {
  g_pHostBridge = bridge;
}
HostBridge *getHostBridge() {
  return g_pHostBridge;
}

std::string hostDeviceID() {
  std::optional<std::string> id = g_pHostBridge ? g_pHostBridge->getDeviceID() : std::nullopt;
  if (!id) {
    // "java层getDeviceID 函数不存在", in the GB2312 bytes every message-box text of the game uses.
    tv::MessageBox::show("", "java\xb2\xe3getDeviceID \xba\xaf\xca\xfd\xb2\xbb\xb4\xe6\xd4\xda");
    return {};
  }
  return *id;
}

int hostPlatform() {
  std::optional<int> code = g_pHostBridge ? g_pHostBridge->getPlatform() : std::nullopt;
  return code.value_or(0);
}

std::string hostLanguage() {
  std::optional<std::string> language = g_pHostBridge ? g_pHostBridge->getLanguage() : std::nullopt;
  return language == "en" ? "en" : "zh";
}

void hostLogin() {
  if (g_pHostBridge)
    g_pHostBridge->login();
}

void hostSwitchAccount() {
  if (g_pHostBridge)
    g_pHostBridge->switchAccount();
}

std::string hashedDeviceID() {
  return md5Hex(hostDeviceID());
}
