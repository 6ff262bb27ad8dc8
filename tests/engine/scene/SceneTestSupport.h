#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/TestAssets.h"

namespace tv::test {

// A running scene plus a private asset folder searched alone, with empty
// texture and frame caches before and after.
class SceneTest : public EngineTest {
protected:
  void writePng(const std::string &name, int width, int height) const {
    assets_.writePng(name, width, height);
  }

private:
  TestAssets assets_;
};

inline void expectRect(const Rect &actual, const Rect &expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3) << "x";
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3) << "y";
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << "width";
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << "height";
}

} // namespace tv::test
