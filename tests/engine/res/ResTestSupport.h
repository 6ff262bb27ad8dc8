#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/TestAssets.h"

namespace tv::test {

// A private asset folder as the only search path, and empty caches before and after.
class ResTest : public ::testing::Test {
protected:
  std::filesystem::path pathOf(const std::string &name) const { return assets_.path(name); }
  void writeFile(const std::string &name, const std::string &content) const {
    assets_.writeFile(name, content);
  }
  void writePng(const std::string &name, int width, int height,
                const std::function<Color4B(int, int)> &colour, int channels = 4) const {
    assets_.writePng(name, width, height, colour, channels);
  }
  void writePng(const std::string &name, int width, int height) const {
    assets_.writePng(name, width, height, Color4B{10, 20, 30, 255});
  }

private:
  TestAssets assets_;
};

} // namespace tv::test
