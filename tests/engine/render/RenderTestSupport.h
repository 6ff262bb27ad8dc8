#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "tests/support/EngineTest.h"

namespace tv {
inline std::ostream &operator<<(std::ostream &out, const Color4B &c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace tv

namespace tv::test {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{128, 128, 128, 255};

// Close enough for blending and rounding in the software renderer.
inline ::testing::AssertionResult near(const Color4B &actual, const Color4B &expected, int slack = 6) {
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > slack; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
    return ::testing::AssertionFailure() << "got " << actual << ", wanted " << expected;
  return ::testing::AssertionSuccess();
}

// A running scene drawn offscreen at a chosen frame size, with empty picture caches.
class RenderTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    clearCaches();
    setFrame(1024, 615, ResolutionPolicy::ShowAll);
  }
  void TearDown() override {
    offscreen_.reset();
    EngineTest::TearDown();
    clearCaches();
    setFrame(1024, 615, ResolutionPolicy::ShowAll);
  }
  static void clearCaches() {
    AutoreleasePool::shared().drain();
    SpriteFrameCache::shared().removeAll();
    TextureCache::shared().removeAllTextures();
  }
  static void setFrame(float width, float height, ResolutionPolicy policy) {
    Director::shared().setFrameSize({width, height});
    Director::shared().setDesignResolutionSize(1024, 615, policy);
  }

  // Draws the running scene into a fresh offscreen picture of the frame's size.
  OffscreenRenderer &render() {
    Size frame = Director::shared().getFrameSize();
    if (!offscreen_ || offscreen_->width() != int(frame.width) || offscreen_->height() != int(frame.height))
      offscreen_ = std::make_unique<OffscreenRenderer>(int(frame.width), int(frame.height));
    EXPECT_TRUE(offscreen_->ok());
    offscreen_->renderer().render(*scene);
    return *offscreen_;
  }
  // The rendered colour at a design point.
  Color4B at(float x, float y) {
    Vec2 p = ViewMapping::fromDirector().toPixel({x, y});
    return offscreen_->pixel(int(std::floor(p.x)), int(std::floor(p.y)));
  }

  // A PNG of 2 x 2 cells of `cell` pixels each: red top left, green top right,
  // blue bottom left, white bottom right.
  std::string writeQuadrants(int cell = 10) const {
    int size = cell * 2;
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        Color4B c = y < cell ? (x < cell ? kRed : kGreen) : (x < cell ? kBlue : kWhite);
        uint8_t *p = &rgba[(size_t(y) * size + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    std::string path = dir_.file("quadrants.png");
    EXPECT_NE(stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4), 0);
    return path;
  }
  const TempDir &dir() const { return dir_; }

private:
  TempDir dir_;
  std::unique_ptr<OffscreenRenderer> offscreen_;
};

} // namespace tv::test
