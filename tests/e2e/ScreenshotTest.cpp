// The built program's screenshots, read back as a person would look at them: a real
// picture, and on every board cell the gem of the kind the program says is there.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/TotalLayer.h"
#include "tests/game/progress/OpenStage.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PngImage.h"
#include "tests/support/RunProgram.h"

namespace {

constexpr int kSide = 7;
constexpr int kDesignWidth = 1024, kDesignHeight = 615;
const std::string kAssets = TAVRIN_BINARY_DIR "/assets";

using Board = std::array<std::array<int, kSide>, kSide>; // [row][col], row 0 at the bottom
using Centres = std::array<std::array<tv::Vec2, kSide>, kSide>;

using tv::test::Image;
using tv::test::loadPng;
using tv::test::ProgramRun;
using tv::test::runProgram;

// Every `dump board` in the output: runs of seven lines of seven numbers.
std::vector<Board> boardsIn(const std::string &output) {
  std::vector<Board> boards;
  Board board{};
  int lines = 0;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream numbers(line);
    std::array<int, kSide> kinds{};
    int n = 0;
    while (n < kSide && numbers >> kinds[n])
      ++n;
    std::string rest;
    if (n != kSide || numbers >> rest) {
      lines = 0;
      continue;
    }
    board[kSide - 1 - lines] = kinds;
    if (++lines == kSide) {
      boards.push_back(board);
      lines = 0;
    }
  }
  return boards;
}

bool hasLine(const Board &b) {
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      int k = b[r][c];
      if (k >= 1 && k <= 7 &&
          ((c + 2 < kSide && b[r][c + 1] == k && b[r][c + 2] == k) ||
           (r + 2 < kSide && b[r + 1][c] == k && b[r + 2][c] == k)))
        return true;
    }
  return false;
}

// A swap of two colours, rightward or upward, after which the board has a line.
bool findLineSwap(const Board &b, int &col, int &row, std::string &dir) {
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      for (auto [dc, dr, name] : {std::tuple{1, 0, "right"}, {0, 1, "up"}}) {
        if (c + dc >= kSide || r + dr >= kSide || b[r][c] > 7 || b[r + dr][c + dc] > 7)
          continue;
        Board swapped = b;
        std::swap(swapped[r][c], swapped[r + dr][c + dc]);
        if (hasLine(swapped)) {
          col = c, row = r, dir = name;
          return true;
        }
      }
  return false;
}

// The pictures a board cell can show, by kind, cut from the built gem sheet.
std::map<int, Image> gemPictures() {
  std::ifstream in(kAssets + "/UI/main/gem.plist");
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document sheet;
  sheet.Parse(text.str().c_str());
  Image atlas = loadPng(kAssets + "/UI/main/gem.png");
  std::map<int, Image> pictures;
  if (sheet.HasParseError() || !sheet.IsObject() || !sheet.HasMember("frames") || atlas.rgba.empty())
    return pictures;
  const std::pair<int, const char *> kinds[] = {{1, "a0.png"}, {2, "a1.png"},        {3, "a2.png"},
                                                {4, "a3.png"}, {5, "a4.png"},        {6, "a5.png"},
                                                {7, "a6.png"}, {13, "fourStar.png"}, {15, "fiveStar.png"}};
  for (auto [kind, name] : kinds) {
    const rapidjson::Value &frame = sheet["frames"][name];
    Image picture;
    picture.width = frame["w"].GetInt(), picture.height = frame["h"].GetInt();
    for (int y = 0; y < picture.height; ++y) {
      const uint8_t *row = atlas.at(frame["x"].GetInt(), frame["y"].GetInt() + y);
      picture.rgba.insert(picture.rgba.end(), row, row + picture.width * 4);
    }
    pictures[kind] = std::move(picture);
  }
  return pictures;
}

// How unlike `picture` centred at `centre` the shot is: the mean colour difference
// over the picture's opaque pixels (where no background shows through), at the best
// of the shifts up to two pixels that rounding may give a sprite.
double difference(const Image &shot, tv::Vec2 centre, const Image &picture) {
  int left = int(std::lround(centre.x)) - picture.width / 2;
  int top = int(std::lround(centre.y)) - picture.height / 2;
  double best = 1e9;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      long sum = 0, count = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
          const uint8_t *p = picture.at(x, y);
          int sx = left + dx + x, sy = top + dy + y;
          if (p[3] < 250 || sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height)
            continue;
          const uint8_t *s = shot.at(sx, sy);
          sum += std::abs(s[0] - p[0]) + std::abs(s[1] - p[1]) + std::abs(s[2] - p[2]);
          ++count;
        }
      if (count)
        best = std::min(best, double(sum) / count);
    }
  return best;
}

std::size_t distinctColours(const Image &image) {
  std::unordered_set<uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    colours.insert(uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2]);
  return colours.size();
}

std::string kindList(const Board &b) {
  std::ostringstream out;
  for (int r = kSide - 1; r >= 0; --r)
    for (int c = 0; c < kSide; ++c)
      out << b[r][c] << (c + 1 < kSide ? " " : "\n");
  return out.str();
}

class ScreenshotTest : public tv::test::EngineTest {
protected:
  // The cell centres come from the game itself: stage 1:1 opened in this process from
  // the same assets, its gems' home positions taken to the screen.
  void SetUp() override {
    EngineTest::SetUp();
    savedPaths_ = tv::FileUtils::shared().searchPaths();
    savedWritable_ = tv::FileUtils::shared().getWritablePath();
    tv::FileUtils::shared().setSearchPaths({kAssets});
    tv::FileUtils::shared().setWritablePath(dir.file("in-process"));
    isSoundOpen = isMusicOpen = 1;
    std::string error;
    ASSERT_TRUE(openStage(1, 1, 1, error)) << error;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        // Design units are the shot's pixels at the headless frame size; y counts from the top there.
        tv::Vec2 world = g_pGameLogic->convertToWorldSpace(GameLogic::GemAt(c, r)->m_vHomePos);
        centres[r][c] = {world.x, kDesignHeight - world.y};
      }
    g_pGTotalLayer->removeFromParent();
    frame();
    pictures = gemPictures();
    ASSERT_EQ(pictures.size(), 9u) << "cannot cut the gems from " << kAssets << "/UI/main/gem.plist";
  }

  void TearDown() override {
    EngineTest::TearDown();
    tv::SpriteFrameCache::shared().removeAll();
    tv::TextureCache::shared().removeAllTextures();
    tv::FileUtils::shared().setSearchPaths(savedPaths_);
    tv::FileUtils::shared().setWritablePath(savedWritable_);
    isSoundOpen = isMusicOpen = 0;
  }

  std::string tavrin(const std::string &arguments) const {
    return std::string(TAVRIN_BINARY_DIR) + "/tavrin --assets " + kAssets + " --save-dir " +
           dir.file("save") + " " + arguments;
  }

  std::string script(const std::string &text) const {
    std::string path = dir.file("script.txt");
    std::ofstream(path) << text;
    return path;
  }

  // The shot is a real picture and each of its 49 cells shows the gem of the kind in
  // `board` more like than any other gem.
  void expectShowsBoard(const std::string &png, const Board &board) const {
    SCOPED_TRACE(png);
    Image shot = loadPng(png);
    ASSERT_FALSE(shot.rgba.empty()) << "cannot read " << png;
    ASSERT_EQ(shot.width, kDesignWidth);
    ASSERT_EQ(shot.height, kDesignHeight);
    EXPECT_GT(distinctColours(shot), 1000u) << "a blank or flat picture";

    std::ostringstream wrong;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        int kind = board[r][c];
        auto shown = pictures.find(kind);
        if (shown == pictures.end()) {
          wrong << "cell " << c << "," << r << ": no gem picture for kind " << kind << "\n";
          continue;
        }
        double own = difference(shot, centres[r][c], shown->second);
        int closest = kind;
        double closestDifference = own;
        for (const auto &[other, picture] : pictures) {
          double d = other == kind ? own : difference(shot, centres[r][c], picture);
          if (d < closestDifference)
            closest = other, closestDifference = d;
        }
        // A gem drawn unturned and unscaled lands on the pixels nearly as its picture.
        if (closest != kind || own > 24)
          wrong << "cell " << c << "," << r << ": kind " << kind << " differs by " << own << ", kind "
                << closest << " by " << closestDifference << "\n";
      }
    EXPECT_EQ(wrong.str(), "") << "the board:\n" << kindList(board);
  }

  tv::test::TempDir dir;
  Centres centres{};
  std::map<int, Image> pictures;

private:
  std::vector<std::string> savedPaths_;
  std::string savedWritable_;
};

TEST_F(ScreenshotTest, TheShotsShowTheDumpedBoardBeforeAndAfterASwapThatMakesALine) {
  const std::string stage = "--headless --stage 1:1 --seed 3 --skip-intro --script ";
  ProgramRun first = runProgram(tavrin(stage + script("wait 1.0\ndump board\nquit\n")));
  ASSERT_EQ(first.status, 0) << first.output;
  std::vector<Board> opened = boardsIn(first.output);
  ASSERT_EQ(opened.size(), 1u) << first.output;
  int col = 0, row = 0;
  std::string direction;
  ASSERT_TRUE(findLineSwap(opened[0], col, row, direction)) << kindList(opened[0]);

  std::string before = dir.file("before.png"), after = dir.file("after.png");
  std::string swap = "swap " + std::to_string(col) + " " + std::to_string(row) + " " + direction;
  ProgramRun played =
      runProgram(tavrin(stage + script("wait 1.0\ndump board\nshot " + before + "\n" + swap +
                                       "\nwait 0.5\ndump board\nshot " + after + "\nquit\n")));
  ASSERT_EQ(played.status, 0) << played.output;
  std::vector<Board> boards = boardsIn(played.output);
  ASSERT_EQ(boards.size(), 2u) << played.output;
  EXPECT_EQ(boards[0], opened[0]) << "the same seed gave another board";
  // The line went and the cells refilled: neither the old board nor the old one swapped.
  Board swapped = boards[0];
  std::swap(swapped[row][col], direction == "right" ? swapped[row][col + 1] : swapped[row + 1][col]);
  EXPECT_NE(boards[1], boards[0]);
  EXPECT_NE(boards[1], swapped);
  EXPECT_FALSE(hasLine(boards[1])) << kindList(boards[1]);

  expectShowsBoard(before, boards[0]);
  expectShowsBoard(after, boards[1]);
}

TEST_F(ScreenshotTest, ThePlayCommandWithoutADisplayPlaysTheFirstStageToItsResults) {
  std::string shots = dir.file("shots");
  ProgramRun demo =
      runProgram("env -u DISPLAY -u WAYLAND_DISPLAY " + tavrin("--demo --headless --shots " + shots));
  // The demo fails unless the stage reaches its results.
  ASSERT_EQ(demo.status, 0) << demo.output;
  for (const char *name : {"01-opening-dialogue.png", "02-goal-panel.png", "03-play.png", "06-results.png"})
    EXPECT_TRUE(std::filesystem::exists(shots + "/" + name)) << name << "\n" << demo.output;
  EXPECT_TRUE(std::filesystem::exists(shots + "/04-bonus.png") ||
              std::filesystem::exists(shots + "/04-extra-steps.png"))
      << demo.output;
  // The shot of play is followed by the board it shows.
  std::vector<Board> boards = boardsIn(demo.output);
  ASSERT_EQ(boards.size(), 1u) << demo.output;
  expectShowsBoard(shots + "/03-play.png", boards[0]);
}

} // namespace
