// The stage as the built program draws it, read back from its screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "tests/support/PngImage.h"
#include "tests/support/RunProgram.h"

namespace {

using tv::test::Image;

// The pixel at design point (x, y), origin bottom left as the game places things.
const uint8_t *pixel(const Image &shot, int x, int y) {
  return shot.at(x, shot.height - 1 - y);
}

// Runs the headless program on stage 1:1 of a fresh local save with `script`.
tv::test::ProgramRun play(tv::test::TempDir &dir, const std::string &script,
                          const std::string &options = "") {
  std::string file = dir.file("script.txt");
  std::ofstream(file) << script;
  return tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) +
                              "/tavrin --headless --mode local --assets " TAVRIN_BINARY_DIR
                              "/assets --stage 1:1 --skip-intro --seed 3 --save-dir " +
                              dir.file("save") + " --script " + file + " " + options);
}

// A board whose only line is the five 1s the swap of (2, 1) down makes in the bottom row.
const char *const kLineOfFive = "set board\n"
                                "3 4 5 2 3 4 5\n"
                                "4 5 2 3 4 5 2\n"
                                "5 2 3 4 5 2 3\n"
                                "2 3 4 5 2 3 4\n"
                                "3 4 5 2 3 4 5\n"
                                "4 5 1 3 4 5 2\n"
                                "1 1 2 1 1 4 3\n";

// The gauge's fill, lit or in its shade.
bool cyan(const uint8_t *p) {
  return p[1] > p[0] + 40 && p[2] > p[0] + 40;
}

// The spirit-energy gauge stands right of the board: its track from design y 47.5 up, its
// middle at x 964 (the right panel's root at x 404, the gauge 545 + 15 into it).
TEST(StageScreen, TheSpiritEnergyGaugeIsDrawnAndGrowsWithALineOfFive) {
  tv::test::TempDir dir;
  tv::test::ProgramRun run =
      play(dir, "wait 0.5\nshot " + dir.file("before.png") + "\n" + kLineOfFive + "swap 2 1 down\nshot " +
                    dir.file("after.png") + "\ndump stage\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_NE(run.output.find("\"reiki\":46.0"), std::string::npos) << run.output;
  Image before = tv::test::loadPng(dir.file("before.png")), after = tv::test::loadPng(dir.file("after.png"));
  ASSERT_EQ(before.width, 1024);
  ASSERT_EQ(after.width, 1024);
  const int x = 964, bottom = 48;
  // The empty track is drawn (the dark tube, not the landscape behind it).
  const uint8_t *track = pixel(before, x, bottom + 200);
  EXPECT_LT(track[0] + track[1] + track[2], 300) << "no track where the gauge stands";
  EXPECT_FALSE(cyan(pixel(before, x, bottom + 20)));
  // After the line of five the fill reaches 46 above the track's foot, and no further.
  EXPECT_TRUE(cyan(pixel(after, x, bottom + 20))) << "the gauge's fill is not drawn";
  EXPECT_TRUE(cyan(pixel(after, x, bottom + 38)));
  EXPECT_FALSE(cyan(pixel(after, x, bottom + 60)));
}

} // namespace
