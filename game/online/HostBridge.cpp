// The game's calls to the app's host side, each with what happens when the host lacks the
// method, the hashed device identifier, and the entry points the host calls back.
#include "game/online/HostBridge.h"

#include "engine/base/Log.h"
#include "engine/ui/MessageBox.h"
#include "game/shell/MainMenu.h"
#include "game/shell/SoundSwitches.h"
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

void loginCallback(int logID, const std::string &data) {
  // The login data may carry the account's credentials: the log gets its size only.
  tv::debug("data:%d,data2<%zu bytes>", logID, data.size());
  tv::debug("logID:%d", logID);
  // The home screen takes the answer; without one there is nobody to tell.
  if (!g_pMainMenu)
    return;
  if (logID == 1)
    g_pMainMenu->connetDataCallback(data);
  else
    g_pMainMenu->connetDataCallback2();
}

void callSoundCpp(int type) {
  flage = true;
  switch (type) {
  case 0:
    isMusicOpen = 1;
    isSoundOpen = 1;
    break;
  case 1:
    isMusicOpen = 0;
    isSoundOpen = 1;
    break;
  case 2:
    isMusicOpen = 1;
    isSoundOpen = 0;
    break;
  case 3:
    isMusicOpen = 0;
    isSoundOpen = 0;
    break;
  default:
    break;
  }
}
