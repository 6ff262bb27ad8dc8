/*
 * Gives a test its own asset folder and fills it with files and PNGs. The constructor makes that
 * folder the only search path and the destructor puts the old paths back, both with the caches
 * emptied so that nothing loaded from one set of paths answers for the other.
 */
#include "tests/support/TestAssets.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

namespace tv::test {

bool LogCapture::contains(const std::string &text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string &line) { return line.find(text) != std::string::npos; });
}

TestAssets::TestAssets() : savedPaths_(FileUtils::shared().searchPaths()) {
  FileUtils::shared().setSearchPaths({dir_.path()});
  clearCaches();
}

TestAssets::~TestAssets() {
  clearCaches();
  FileUtils::shared().setSearchPaths(savedPaths_);
}

void TestAssets::clearCaches() {
  // The pool is drained first, so objects waiting for their release let go of what they hold
  // before the caches are emptied.
  AutoreleasePool::shared().drain();
  ArmatureDataManager::shared().removeAll();
  SpriteFrameCache::shared().removeAll();
  TextureCache::shared().removeAllTextures();
}

void TestAssets::writeFile(const std::string &name, const std::string &content) const {
  std::filesystem::path file = path(name);
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(file, std::ios::binary) << content;
}

void TestAssets::writePng(const std::string &name, int width, int height,
                          const std::function<Color4B(int, int)> &colour, int channels) const {
  std::filesystem::path file = path(name);
  std::filesystem::create_directories(file.parent_path());
  std::vector<uint8_t> pixels;
  pixels.reserve(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Color4B c = colour(x, y);
      uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
      // Takes as many bytes as there are channels: with 3, r, g and b.
      pixels.insert(pixels.end(), rgba, rgba + channels);
    }
  EXPECT_NE(stbi_write_png(file.c_str(), width, height, channels, pixels.data(), width * channels), 0)
      << name;
}

void TestAssets::writePng(const std::string &name, int width, int height, Color4B colour) const {
  writePng(name, width, height, [colour](int, int) { return colour; });
}

} // namespace tv::test
