#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestAssets.h"

namespace tv::ui::test {

using tv::test::EngineTest;
using tv::test::TempDir;

using tv::test::LogCapture;

// A running scene on the virtual clock, a private asset folder as the only
// search path, empty picture caches, and touches delivered at once.
class UiTest : public EngineTest {
protected:
  void writeFile(const std::string &name, const std::string &content) const {
    assets_.writeFile(name, content);
  }
  // A half-transparent grey picture of that size.
  void writePng(const std::string &name, int width, int height) const {
    assets_.writePng(name, width, height);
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
  tv::test::TestAssets assets_;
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
