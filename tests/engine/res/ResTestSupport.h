#pragma once

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tv::test {

// Collects engine log lines while alive.
class LogCapture {
public:
  LogCapture() : previous_(setLogSink([this](const std::string &line) { lines.push_back(line); })) {}
  ~LogCapture() { setLogSink(previous_); }
  std::vector<std::string> lines;

private:
  LogSink previous_;
};

// A private asset folder as the only search path, and empty caches before and after.
class ResTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-res-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    savedPaths_ = FileUtils::shared().searchPaths();
    FileUtils::shared().setSearchPaths({dir_.string()});
    clearCaches();
  }
  void TearDown() override {
    clearCaches();
    FileUtils::shared().setSearchPaths(savedPaths_);
    std::filesystem::remove_all(dir_);
  }
  static void clearCaches() {
    AutoreleasePool::shared().drain();
    SpriteFrameCache::shared().removeAll();
    TextureCache::shared().removeAllTextures();
  }

  std::filesystem::path pathOf(const std::string &name) const { return dir_ / name; }

  void writeFile(const std::string &name, const std::string &content) const {
    std::filesystem::create_directories(pathOf(name).parent_path());
    std::ofstream(pathOf(name), std::ios::binary) << content;
  }

  // A picture whose pixel (x, y) is colour(x, y), RGBA.
  void writePng(const std::string &name, int width, int height,
                const std::function<Color4B(int, int)> &colour, int channels = 4) const {
    std::filesystem::create_directories(pathOf(name).parent_path());
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        Color4B c = colour(x, y);
        uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
        pixels.insert(pixels.end(), rgba, rgba + channels);
      }
    ASSERT_NE(stbi_write_png(pathOf(name).c_str(), width, height, channels, pixels.data(), width * channels),
              0);
  }
  void writePng(const std::string &name, int width, int height) const {
    writePng(name, width, height, [](int, int) { return Color4B{10, 20, 30, 255}; });
  }

private:
  std::filesystem::path dir_;
  std::vector<std::string> savedPaths_;
};

} // namespace tv::test
