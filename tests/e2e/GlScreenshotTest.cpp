// The built program's screenshots through OpenGL ES (Mesa's EGL, no display) held to its
// software screenshots of the same run: a stage, its results, the world map, the main menu.
#if TAVRIN_GLES

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/PngImage.h"
#include "tests/support/RunProgram.h"

namespace {

// The same seed makes the same game; the bot wins it.
tv::test::ProgramRun walk(const tv::test::TempDir &dir, const std::string &renderer) {
  std::string shots = dir.file(renderer);
  std::string script = dir.file(renderer + ".txt");
  std::ofstream(script) << "wait 1\n"
                           "shot "
                        << shots
                        << "/stage.png\n"
                           "bot\n"
                           "wait-for GamePlot 60\n"
                           "tap-through\n"
                           "wait-for next_Button 30\n"
                           "wait 8\n"
                           "shot "
                        << shots
                        << "/results.png\n"
                           "tap next_Button\n"
                           "wait-for map_Root 10\n"
                           "wait 6\n"
                           "shot "
                        << shots
                        << "/map.png\n"
                           "tap close_Button\n"
                           "wait-for play_Button 10\n"
                           "wait 1\n"
                           "shot "
                        << shots
                        << "/menu.png\n"
                           "quit\n";
  return tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) + "/tavrin --headless --renderer " + renderer +
                              " --mode local --seed 1 --stage 1:1 --skip-intro --assets " TAVRIN_BINARY_DIR
                              "/assets --save-dir " +
                              dir.file("save-" + renderer) + " --script " + script);
}

TEST(GlScreenshots, MatchTheSoftwareRenderersOnEveryScreen) {
  tv::test::TempDir dir;
  for (const char *renderer : {"gl", "software"}) {
    tv::test::ProgramRun run = walk(dir, renderer);
    ASSERT_EQ(run.status, 0) << renderer << ":\n" << run.output;
  }
  // Blending in floats against integers, linear filtering of scaled and turned pictures
  // against the nearest texel: a channel 8 levels off anywhere, 1 % of the pixels more.
  const tv::test::PictureTolerance tolerance{8, 0.01};
  for (const char *screen : {"stage", "results", "map", "menu"}) {
    SCOPED_TRACE(screen);
    tv::test::Image gl = tv::test::loadPng(dir.file(std::string("gl/") + screen + ".png"));
    tv::test::Image software = tv::test::loadPng(dir.file(std::string("software/") + screen + ".png"));
    ASSERT_EQ(gl.width, 1024);
    ASSERT_EQ(gl.height, 615);
    EXPECT_TRUE(tv::test::picturesAgree(gl.rgba, software.rgba, gl.width, gl.height, tolerance));
  }
}

TEST(GlScreenshots, AskedForWithoutAContextTheRunStopsSayingWhy) {
  // No EGL vendor library to be found: EGL has no driver to make a context with.
  tv::test::ProgramRun run = tv::test::runProgram(
      "__EGL_VENDOR_LIBRARY_DIRS=/nonexistent "
      "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json " TAVRIN_BINARY_DIR
      "/tavrin --headless --renderer gl --assets " TAVRIN_BINARY_DIR "/assets --script /dev/null");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("--renderer gl: no OpenGL ES 2 context"), std::string::npos) << run.output;
}

} // namespace

#endif
