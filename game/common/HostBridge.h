#pragma once

#include <optional>
#include <string>

// The app's host side as the game sees it. A host may lack any of the methods; each call
// says whether the method was there.
class HostBridge {
public:
  virtual ~HostBridge() = default;

  // The raw device identifier (bytes as the host gives them).
  virtual std::optional<std::string> getDeviceID() = 0;
  // The distribution platform code.
  virtual std::optional<int> getPlatform() = 0;
  // Starts the host's account login; the host answers later through loginCallback.
  virtual bool login() = 0;
  // Lets the player change account.
  virtual bool switchAccount() = 0;
  // The language the host's user reads ("zh", "en"); a host without the method has none.
  virtual std::optional<std::string> getLanguage() { return std::nullopt; }
};

// The bridge in use (not owned); null stands for a host that has none of the methods.
void setHostBridge(HostBridge *bridge);
HostBridge *getHostBridge();

// The game's calls, with what happens when the host lacks the method: an empty identifier
// (and a diagnostic), platform code 0, or nothing at all.
std::string hostDeviceID();
int hostPlatform();
void hostLogin();
void hostSwitchAccount();
// The host's language, "zh" or "en": Chinese where the host says nothing or names another.
std::string hostLanguage();

// The device identifier as the game stores, shows and sends it: the MD5 digest of the
// host's identifier in 32 lower-case hexadecimal characters.
std::string hashedDeviceID();
