#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "tests/support/EngineTest.h"

namespace tv::test {

// Collects engine log lines while alive.
class LogCapture {
public:
  LogCapture() : previous_(setLogSink([this](const std::string &line) { lines.push_back(line); })) {}
  ~LogCapture() { setLogSink(previous_); }
  bool contains(const std::string &text) const;

  std::vector<std::string> lines;

private:
  LogSink previous_;
};

// A private asset folder that is the only search path while it lives, with the
// texture, sprite-frame and armature caches emptied when it starts and when it goes.
class TestAssets {
public:
  TestAssets();
  ~TestAssets();
  TestAssets(const TestAssets &) = delete;
  TestAssets &operator=(const TestAssets &) = delete;

  const std::string &dir() const { return dir_.path(); }
  std::string path(const std::string &name) const { return dir_.file(name); }

  void writeFile(const std::string &name, const std::string &content) const;
  // A picture whose pixel (x, y), counted from the top left, is colour(x, y);
  // `channels` 3 leaves out the alpha.
  void writePng(const std::string &name, int width, int height,
                const std::function<Color4B(int, int)> &colour, int channels = 4) const;
  // A picture of one colour (half-transparent grey by default).
  void writePng(const std::string &name, int width, int height, Color4B colour = {128, 128, 128, 128}) const;

  static void clearCaches();

private:
  TempDir dir_;
  std::vector<std::string> savedPaths_;
};

} // namespace tv::test
