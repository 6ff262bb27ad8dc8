#include <gtest/gtest.h>
#include <stb_image.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/LayerColor.h"
#include "host/RenderCommands.h"
#include "host/ScriptRunner.h"
#include "tests/support/EngineTest.h"

namespace {

class RenderCommandsTest : public tv::test::EngineTest {
protected:
  bool run(const std::string &script) {
    std::istringstream in(script);
    return runner.run(in, "test", errors);
  }

  tv::test::TempDir dir;
  std::ostringstream out, errors;
  ScriptRunner runner{out};
};

TEST_F(RenderCommandsTest, ShotWritesTheSceneAtTheFrameSize) {
  tv::LayerColor *layer = tv::LayerColor::create({0, 0, 0, 255}, 1024, 615);
  scene->addChild(layer);
  // Turns yellow on the first frame: the shot shows the scene as it is then.
  scene->scheduleOnce([layer](float) { layer->setColor({255, 255, 0}); }, 0, "paint");
  addRenderCommands(runner);
  std::string path = dir.file("shots/first.png");
  ASSERT_TRUE(run("wait 0.1\nshot " + path + "\n")) << errors.str();

  int width = 0, height = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, so png[0] to png[2] are the
  // red, green and blue of the top left pixel.
  stbi_uc *png = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 615);
  EXPECT_EQ(png[0], 255);
  EXPECT_EQ(png[1], 255);
  EXPECT_EQ(png[2], 0);
  stbi_image_free(png);
}

TEST_F(RenderCommandsTest, ShotNeedsOneWritableFile) {
  addRenderCommands(runner);
  EXPECT_FALSE(run("shot\n"));
  EXPECT_NE(errors.str().find("test:1: shot: wants one file name"), std::string::npos) << errors.str();

  std::string blocked = dir.file("file");
  std::ofstream(blocked) << "x";
  errors.str("");
  EXPECT_FALSE(run("shot " + blocked + "/inside.png\n"));
  EXPECT_NE(errors.str().find("cannot write the screenshot"), std::string::npos) << errors.str();

  // A file that cannot take the whole picture (a full disk: here a file size limit of 1 KB
  // for this process) fails the command too, and leaves no cut picture behind.
  {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    errors.str("");
    std::string full = dir.file("full.png");
    EXPECT_FALSE(run("shot " + full + "\n"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(errors.str().find("cannot write the screenshot"), std::string::npos) << errors.str();
    EXPECT_FALSE(std::filesystem::exists(full));
  }

  tv::Director::shared().reset(); // no running scene
  EXPECT_FALSE(captureScene(dir.file("none.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.png")));
}

} // namespace
