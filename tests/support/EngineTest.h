#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace tv::test {

// A fixture with a running scene on the virtual clock, torn down after each test.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Advances the engine by `seconds`, in frames of 1/60 s (the last one shorter).
  void step(float seconds);
  void frame(float dt = 1.f / 60) { Director::shared().step(dt); }

  Scene *scene = nullptr;
};

// A fresh, empty directory under the system's temp directory, removed by the destructor.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

} // namespace tv::test
