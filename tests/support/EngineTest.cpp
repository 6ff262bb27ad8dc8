#include "tests/support/EngineTest.h"

#include "tests/support/TestAssets.h"

#include <cstdlib>
#include <filesystem>

namespace tv::test {

void EngineTest::SetUp() {
  Director::shared().reset();
  Clock::useVirtualTime();
  scene = Scene::create();
  Director::shared().runWithScene(scene);
}

void EngineTest::TearDown() {
  Director::shared().reset();
  // What a test loaded must not decide the next one's (an effect found or not, say).
  TestAssets::clearCaches();
  Clock::useRealTime();
}

void EngineTest::step(float seconds) {
  constexpr float kFrame = 1.f / 60;
  // Count frames in whole numbers so that float sums don't add a frame.
  int frames = static_cast<int>(seconds / kFrame + 1e-3f);
  for (int i = 0; i < frames; ++i)
    frame(kFrame);
  // 0.02 s is one full frame and a rest of about 0.0033 s; for 0.05 s, three frames leave only
  // rounding noise, which the threshold drops.
  float rest = seconds - frames * kFrame;
  if (rest > 1e-6f)
    frame(rest);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
  if (!mkdtemp(pattern.data()))
    std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

} // namespace tv::test
