#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/ui/Widget.h"
#include "tests/support/EngineTest.h"

namespace tv::ui::test {

using tv::test::EngineTest;
using tv::test::TempDir;

// Collects engine log lines while alive.
class LogCapture {
public:
  LogCapture() : previous_(setLogSink([this](const std::string &line) { lines.push_back(line); })) {}
  ~LogCapture() { setLogSink(previous_); }
  std::vector<std::string> lines;

private:
  LogSink previous_;
};

// A running scene on the virtual clock, a private asset folder as the only
// search path, empty picture caches, and touches delivered at once.
class UiTest : public EngineTest {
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

  void writeFile(const std::string &name, const std::string &content) const {
    std::filesystem::path path = assets_.file(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // An opaque grey picture of that size.
  void writePng(const std::string &name, int width, int height) const {
    std::filesystem::path path = assets_.file(name);
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 128);
    ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4), 0);
  }

  static EventDispatcher &dispatcher() { return Director::shared().getEventDispatcher(); }
  static void down(Vec2 p, int id = 1) { dispatcher().dispatchTouchBegan(id, p); }
  static void move(Vec2 p, int id = 1) { dispatcher().dispatchTouchMoved(id, p); }
  static void up(Vec2 p, int id = 1) { dispatcher().dispatchTouchEnded(id, p); }
  static void tap(Vec2 p) { down(p), up(p); }
  // Down at `from`, `steps` even moves, up at `to`.
  static void swipe(Vec2 from, Vec2 to, int steps = 10) {
    down(from);
    for (int i = 1; i <= steps; ++i)
      move(Vec2::lerp(from, to, float(i) / steps));
    up(to);
  }

private:
  TempDir assets_;
  std::vector<std::string> savedPaths_;
};

// The phases a widget heard, in order.
struct PhaseLog {
  std::vector<Widget::TouchEventType> phases;
  Widget::TouchCallback callback() {
    return [this](Widget *, Widget::TouchEventType type) { phases.push_back(type); };
  }
};

using Phase = Widget::TouchEventType;

} // namespace tv::ui::test
