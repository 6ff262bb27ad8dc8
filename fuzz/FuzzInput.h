#pragma once

// What every fuzz target shares: a quiet log, and the input as a file the game's readers
// look up by name (they read files through the engine's search paths).
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz {

// A folder of this process's own, on a memory file system where there is one, removed at
// exit; it is the only search path.
struct InputDir {
  InputDir() {
    std::string base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    path = base + "/tavrin-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(path);
    tv::FileUtils::shared().setSearchPaths({path});
    tv::setLogSink([](const std::string &) {});
  }
  ~InputDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

inline const std::string &inputDir() {
  static const InputDir dir;
  return dir.path;
}

// Writes the input where the reader will look for `name`.
inline void writeInput(const std::string &name, const uint8_t *data, size_t size) {
  std::filesystem::path path = inputDir() + "/" + name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data), size);
}

inline std::string text(const uint8_t *data, size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size);
}

} // namespace fuzz
