#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the desktop program was asked to do, from its command line.
struct Options {
  bool headless = false;
  bool demo = false;
  bool help = false;
  bool version = false;
  bool verbose = false;        // the log's diagnostic lines on the terminal too
  bool skipIntro = false;      // stages start straight with play
  std::string script;          // a script file to follow ("-" reads standard input)
  std::string saveDir;         // where the save lives (the engine's writable path)
  std::string assetsDir;       // where the built assets are
  std::string shotsDir;        // where the demo writes its screenshots
  int stageMap = 0, stage = 0; // --stage MAP:STAGE, both counted from 1; 0 when not asked for
  // --seed: the generator takes 32 bits of its seed.
  std::optional<std::uint32_t> seed;
  std::optional<int64_t> clock; // --clock: a headless run's fixed start, in seconds since the epoch
  std::optional<int> mode;      // --mode: 1 online (the service only), 2 local (the save only)
  long frames = 0;              // with a window: close it after this many frames (0: no limit)
  std::optional<int> platform;
  std::optional<std::string> deviceId;
  std::optional<std::string> service;
  std::string language; // --lang: "zh" or "en" for this run; empty: the player's or the system's
  std::string renderer; // --renderer: "gl" or "software"; empty: the default of the run
};

// An http:// or https:// address naming a host (and a port, if any), as the service's base address.
bool isServiceAddress(const std::string &text);

// Parses the arguments; on a bad one returns nullopt and fills `error`.
std::optional<Options> parseOptions(int argc, char **argv, std::string &error);
const char *usageText();
