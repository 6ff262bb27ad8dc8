/*
 * Fills a folder with just enough files for a board to be built and run. write() is the entry
 * point: it puts down flat-colour pictures, a gem sheet with its frame table, the right-panel
 * layout, one burst effect and a background. It hands the file work to writePng() and writeText(),
 * which make parent folders themselves, so its calls to them can come in any order. The folder has
 * to be filled before a stage loads from it; the board fixture does this first and then makes the
 * folder the search path. Some sizes are tied to the layout or to what a test expects.
 */
#pragma once

// The pictures, the gem sheet and the right-panel layout a board needs, written
// into a folder: small solid-colour stand-ins for the generated art, so that
// board tests and benchmarks run without the built assets.

#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace board_assets {

// The gem frames are this size; a board cell is 71 px.
constexpr int kFrameSize = 70;

// Makes a w × h picture of one opaque colour, given as 0xRRGGBB. The name may contain subfolders
// below dir; they are created first because stb_image_write opens the file but makes no folders.
inline void writePng(const std::string &dir, const std::string &name, int w, int h, uint32_t rgb) {
  std::filesystem::path path = std::filesystem::path(dir) / name;
  std::filesystem::create_directories(path.parent_path());
  // Four bytes for each pixel. The cast is on the first factor so that the whole product is worked
  // out in size_t rather than int.
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Each shift brings one channel into the low byte and the cast drops the rest: 0x3366cc gives
    // 0x33, 0x66, 0xcc, in the red, green, blue order that stb expects.
    pixels[i] = uint8_t(rgb >> 16), pixels[i + 1] = uint8_t(rgb >> 8), pixels[i + 2] = uint8_t(rgb);
    pixels[i + 3] = 255;
  }
  // The last argument is the length of one row in bytes; the rows follow each other without
  // padding, so it is w × 4.
  stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
}

inline void writeText(const std::string &dir, const std::string &name, const std::string &text) {
  std::filesystem::path path = std::filesystem::path(dir) / name;
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary that dies at the end of this statement, so the text is flushed and
  // the file closed before the function returns.
  std::ofstream(path) << text;
}

// The right panel as the board expects it: the frame (211) inside 148, centred on the
// 7 × 7 grid, the spirit-energy gauge (218 inside 213) at its rest height 1, the score
// digits' panel and the score bar with its three star marks.
inline const char *kGameRightLayout = R"({
  "root": {"type": "Panel", "name": "gameRight_Panel", "size": [585, 600], "children": [
    {"type": "Panel", "name": "main_Panel", "tag": 148, "size": [585, 600], "children": [
      {"type": "Panel", "name": "board_Panel", "tag": 211, "anchor": [0.5, 0.5],
       "position": [275.5, 266.5], "size": [497, 497]},
      {"type": "Panel", "name": "reiki_Panel", "tag": 213, "position": [545, 40], "size": [30, 480],
       "children": [{"type": "ImageView", "name": "reiki_Image", "tag": 218, "anchor": [0.5, 0],
                     "position": [15, 1], "size": [20, 20]}]},
      {"type": "Panel", "name": "score_Panel", "position": [10, 555], "size": [150, 22]},
      {"type": "Panel", "name": "game_Panel", "position": [175, 541], "size": [370, 50], "children": [
        {"type": "Panel", "name": "task_Panel", "size": [370, 50], "children": [
          {"type": "ImageView", "name": "down_Image", "anchor": [0, 0.5], "position": [0, 25], "size": [340, 18],
           "visible": false, "picture": "UI/layout/score_bar_track.png"},
          {"type": "LoadingBar", "name": "up_ProgressBar", "anchor": [0, 0.5], "position": [0, 25],
           "size": [340, 18], "visible": false, "percent": 0, "picture": "UI/layout/score_bar_fill.png"},
          {"type": "ImageView", "name": "star1_Image", "position": [0, 25], "size": [30, 30], "visible": false,
           "children": [{"type": "ImageView", "name": "full_Image", "position": [15, 15], "visible": false}]},
          {"type": "ImageView", "name": "star2_Image", "position": [0, 25], "size": [30, 30], "visible": false,
           "children": [{"type": "ImageView", "name": "full_Image", "position": [15, 15], "visible": false}]},
          {"type": "ImageView", "name": "star3_Image", "position": [0, 25], "size": [30, 30], "visible": false,
           "children": [{"type": "ImageView", "name": "full_Image", "position": [15, 15], "visible": false}]}
        ]}
      ]}
    ]}
  ]}
})";

// A burst that plays for half a second.
inline const char *kBoomArmature = R"({
  "armatures": [{"name": "fx_boom",
                 "bones": [{"name": "core", "displays": [{"image": "fx_boom/core.png"}]}],
                 "movements": [{"name": "boom1", "duration": 12,
                                "bones": {"core": [{"frame": 0, "scaleX": 0.2, "scaleY": 0.2},
                                                   {"frame": 12, "opacity": 0}]}}]}]
})";

// Names and sizes written here have to agree with the two JSON texts above. The score bar pictures
// are 340 × 18 like their widgets in the layout, and fx_boom/core.png is the image shown by the
// burst's one bone.
inline void write(const std::string &dir) {
  // The position in this list decides where a frame lies in the sheet. A name added at the end
  // leaves the other frames where they are.
  static const char *const kFrames[] = {"a0.png",       "a1.png",       "a2.png",
                                        "a3.png",       "a4.png",       "a5.png",
                                        "a6.png",       "b0.png",       "b1.png",
                                        "b2.png",       "b3.png",       "b4.png",
                                        "b5.png",       "b6.png",       "wu.png",
                                        "jsbao.png",    "zhadan1.png",  "zhadan2.png",
                                        "fourStar.png", "fiveStar.png", "fiveStarLight.png",
                                        "pr10.png",     "pr11.png",     "pr12.png",
                                        "pr14.png",     "pr16.png",     "pr18.png",
                                        "pr19.png",     "pr20.png"};
  constexpr int kColumns = 6;
  // Rounds up so that a part-filled last row still gets its space: 29 names give (29 + 5) / 6 = 5
  // rows, the last with five frames.
  int count = sizeof kFrames / sizeof kFrames[0], rows = (count + kColumns - 1) / kColumns;
  // With 29 names the sheet is 420 × 350 px.
  writePng(dir, "UI/main/gem.png", kColumns * kFrameSize, rows * kFrameSize, 0x3366cc);
  std::string sheet = "{\"texture\": \"gem.png\", \"frames\": {";
  // Frames run left to right, then down. Index 7, b0.png, lands at x = 7 % 6 × 70 = 70 and y = 7 /
  // 6 × 70 = 70. The comma goes before each entry but the first, which keeps the JSON valid.
  for (int i = 0; i < count; ++i)
    sheet += std::string(i ? "," : "") + "\"" + kFrames[i] +
             "\": {\"x\": " + std::to_string(i % kColumns * kFrameSize) +
             ", \"y\": " + std::to_string(i / kColumns * kFrameSize) +
             ", \"w\": " + std::to_string(kFrameSize) + ", \"h\": " + std::to_string(kFrameSize) + "}";
  // The first brace closes the frame table, the second the document.
  writeText(dir, "UI/main/gem.plist", sheet + "}}");
  // These pictures are numbered from 1, so the files end in _1 to _4.
  for (int i = 1; i <= 4; ++i) {
    writePng(dir, "UI/main/pr06/pr06_" + std::to_string(i) + ".png", kFrameSize, kFrameSize, 0x808080);
    writePng(dir, "UI/main/pr05/pr05_" + std::to_string(i) + ".png", kFrameSize, kFrameSize, 0x8b5a2b);
  }
  writePng(dir, "UI/main/shikuai1.png", kFrameSize, kFrameSize, 0x555555);
  writePng(dir, "UI/main/poison.png", kFrameSize, kFrameSize, 0x00aa00);
  writePng(dir, "UI/common/jiantouup.png", 30, 42, 0xffffff);
  writePng(dir, "UI/common/jiantoudown.png", 30, 42, 0xffffff);
  writePng(dir, "UI/Countdown/main_combo_icon.png", 300, 100, 0xffcc00);
  // Room for ten digits of 30 × 40 px stacked downwards. The combo test expects digit 3 at y =
  // 120, so the height of a digit must stay 40.
  writePng(dir, "UI/Countdown/num.png", 30, 400, 0xffffff);
  for (const char *badge : {"koncking", "perfect", "cool", "good"})
    writePng(dir, std::string("UI/Countdown/main_") + badge + "_icon.png", 120, 60, 0xff00ff);
  writePng(dir, "UI/fonts/GetScore.png", 224, 34, 0xffffff);
  writePng(dir, "UI/fonts/fonts_figure_number.png", 250, 34, 0xffffff);
  writePng(dir, "UI/layout/score_bar_track.png", 340, 18, 0x333333);
  writePng(dir, "UI/layout/score_bar_fill.png", 340, 18, 0xffcc00);
  writePng(dir, "UI/fonts/fonts_time_number.png", 240, 30, 0xffffff);
  writeText(dir, "UI/gameRight.json", kGameRightLayout);
  writePng(dir, "fx_boom/core.png", 40, 40, 0xff8800);
  writeText(dir, "fx_boom/fx_boom.json", kBoomArmature);
  // The JPEG below is written straight through stb and not through writePng(), so its folder has
  // to be made here.
  std::filesystem::create_directories(std::filesystem::path(dir) / "BG");
  // Three bytes per pixel, since JPEG has no alpha channel; 40 in each of them gives a dark grey.
  std::vector<uint8_t> background(64 * 40 * 3, 40);
  stbi_write_jpg((std::filesystem::path(dir) / "BG/bg01.jpg").c_str(), 64, 40, 3, background.data(), 90);
}

} // namespace board_assets
