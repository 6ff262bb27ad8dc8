#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "tests/support/EngineTest.h"

namespace tv::test {

// A running scene plus a private asset folder searched first, with empty
// texture and frame caches before and after.
class SceneTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedPaths_ = FileUtils::shared().searchPaths();
    FileUtils::shared().setSearchPaths({assets_.path()});
    clearCaches();
  }
  void TearDown() override {
    EngineTest::TearDown();
    clearCaches();
    FileUtils::shared().setSearchPaths(savedPaths_);
  }
  static void clearCaches() {
    AutoreleasePool::shared().drain();
    SpriteFrameCache::shared().removeAll();
    TextureCache::shared().removeAllTextures();
  }

  // An opaque grey picture of that size.
  void writePng(const std::string &name, int width, int height) const {
    std::filesystem::path path = assets_.file(name);
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 128);
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4), 0);
  }

private:
  TempDir assets_;
  std::vector<std::string> savedPaths_;
};

inline void expectRect(const Rect &actual, const Rect &expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3) << "x";
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3) << "y";
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << "width";
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << "height";
}

} // namespace tv::test
