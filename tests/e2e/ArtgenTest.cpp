// The generated assets: the pictures, sheets and sounds the game's code looks up and cuts
// are in the built asset folder with the shapes the code expects, and artgen rebuilds that
// folder only as far as its inputs changed.
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

#include <rapidjson/document.h>
#include <stb_image.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// An empty TAVRIN_ASSETS counts as unset, so exporting it blank still selects the build folder's
// own assets rather than an empty path.
std::string assetsDir() {
  const char *env = std::getenv("TAVRIN_ASSETS");
  return env && *env ? env : std::string(TAVRIN_BINARY_DIR) + "/assets";
}

// A file that cannot be opened reads as an empty string, the same as a file with no bytes. The
// checks below lean on that: a missing picture becomes size (0, 0) and a missing sound becomes
// "not RIFF/WAVE", with no separate existence test. Binary mode keeps the byte count exact for the
// header offsets.
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each byte goes through uint8_t first because char may be signed, and a byte of 0x80 or more
// would otherwise spread its sign over the higher bits. The bytes 22 56 00 00 (hex) give 0x5622,
// which is 22050. There is no bounds check here: at + 3 must lie inside the string.
uint32_t le32(const std::string &b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
// The same with the highest byte first, as PNG stores its numbers: 00 00 00 F0 (hex) gives 240.
// The caller makes sure that four bytes are there.
uint32_t be32(const std::string &b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// Width and height from a PNG's header; (0, 0) when the file is no PNG.
std::pair<int, int> pngSize(const fs::path &path) {
  std::string b = readFile(path);
  // Width and height sit at bytes 16 and 20, behind the 8-byte signature and the length and type
  // of the first chunk, so 24 bytes are the least that can be read. The letters "PNG" start at
  // byte 1, after a non-ASCII byte. The pixels are not decoded.
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0)
    return {0, 0};
  return {int(be32(b, 16)), int(be32(b, 20))};
}

// Empty when the file is a PCM 16-bit mono WAV at 22050 or 44100 Hz with sound in it.
std::string wavProblem(const fs::path &path) {
  std::string b = readFile(path);
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return "not RIFF/WAVE";
  // The RIFF size field leaves out its own four bytes and the "RIFF" tag before it, hence the 8.
  if (le32(b, 4) + 8 != b.size())
    return "RIFF size does not match the file";
  bool format = false;
  // Walks the chunks that follow the 12-byte RIFF header. Chunks other than "fmt " and "data" are
  // stepped over, and the walk ends with success at the first data chunk that is complete and not
  // empty.
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id = b.substr(at, 4);
    uint32_t size = le32(b, at + 4);
    if (id == "fmt ") {
      // The 16-bit fields are read by taking four bytes and keeping the low two. Counted from the
      // start of the chunk, the tag is at 8, the channels at 10, the rate at 12 and the bits per
      // sample at 22.
      uint16_t tag = uint16_t(le32(b, at + 8)), channels = uint16_t(le32(b, at + 10));
      uint32_t rate = le32(b, at + 12);
      uint16_t bits = uint16_t(le32(b, at + 22));
      if (tag != 1 || channels != 1 || bits != 16 || (rate != 22050 && rate != 44100))
        return "not PCM 16-bit mono at 22050 or 44100 Hz";
      format = true;
    } else if (id == "data") {
      // The samples mean nothing until the format is known, so a data chunk that comes first is
      // reported even if a good "fmt " follows it.
      if (!format)
        return "data before fmt";
      if (size == 0 || at + 8 + size > b.size())
        return "empty or cut data";
      return "";
    }
    // A chunk with an odd size is followed by a padding byte that its size does not count. A
    // 5-byte chunk therefore moves the walk on by 8 + 5 + 1 = 14; without the last term the next
    // id would be read one byte early.
    at += 8 + size + (size & 1);
  }
  return "no data chunk";
}

class GeneratedAssets : public tv::test::EngineTest {
protected:
  // The shared FileUtils outlives a single test, so its search paths are saved before the asset
  // folder is added and put back in TearDown. Without that, the added folder would stay on the
  // list for later tests in the same process.
  void SetUp() override {
    EngineTest::SetUp();
    savedPaths_ = tv::FileUtils::shared().searchPaths();
    tv::FileUtils::shared().addSearchPath(assetsDir(), true);
  }
  // This also runs after a failed ASSERT, which is why the gem frames are dropped here and not at
  // the end of the test that loads them. It runs for the tests that never load the sheet as well.
  // The sheet is named by its relative path, and it is removed while the asset folder is still on
  // the search path.
  void TearDown() override {
    tv::SpriteFrameCache::shared().removeSpriteFramesFromFile("UI/main/gem.plist");
    tv::FileUtils::shared().setSearchPaths(savedPaths_);
    EngineTest::TearDown();
  }
  // Goes straight to the built folder and past the search paths, so a file of the same name
  // elsewhere cannot stand in for a missing one.
  static fs::path asset(const std::string &name) { return fs::path(assetsDir()) / name; }

private:
  std::vector<std::string> savedPaths_;
};

TEST_F(GeneratedAssets, GemSheetHoldsEveryFrameTheBoardNames) {
  ASSERT_TRUE(tv::SpriteFrameCache::shared().addSpriteFramesWithFile("UI/main/gem.plist", "UI/main/gem.png"));
  const char *frames[] = {"a0.png",       "a1.png",       "a2.png",
                          "a3.png",       "a4.png",       "a5.png",
                          "a6.png",       "b0.png",       "b1.png",
                          "b2.png",       "b3.png",       "b4.png",
                          "b5.png",       "b6.png",       "wu.png",
                          "jsbao.png",    "zhadan1.png",  "zhadan2.png",
                          "fourStar.png", "fiveStar.png", "fiveStarLight.png",
                          "pr10.png",     "pr11.png",     "pr12.png",
                          "pr14.png",     "pr16.png",     "pr18.png",
                          "pr19.png",     "pr20.png"};
  for (const char *name : frames) {
    tv::SpriteFrame *frame = tv::SpriteFrameCache::shared().getSpriteFrameByName(name);
    // ASSERT and not EXPECT, since the next lines dereference the frame. The first missing name
    // therefore ends the test.
    ASSERT_NE(frame, nullptr) << name;
    // A gem fits its 71-pixel cell.
    EXPECT_GE(frame->rect().size.width, 56) << name;
    EXPECT_LE(frame->rect().size.width, 71) << name;
    EXPECT_LE(frame->rect().size.height, 71) << name;
  }
}

// Digit strips, cut by the code at i × cell: their size is the contract.
TEST_F(GeneratedAssets, DigitStripsHaveTheCellsTheCodeCuts) {
  struct Strip {
    const char *file;
    int width, height; // 0: any
  };
  const Strip strips[] = {
      {"UI/fonts/fonts_time_number.png", 240, 0},   // ten cells of 24
      {"UI/fonts/fonts_figure_number.png", 250, 0}, // ten cells of 25
      {"UI/fonts/GetScore.png", 224, 34},           // ten cells of 22.4 × 34
      {"UI/Countdown/num.png", 0, 0},               // ten cells stacked: checked below
      {"huanshou/upgrade/7.png", 0, 280},           // ten cells of 28 from the top
      {"career/record/shuzi.png", 190, 34},         // ten cells of 19 × 34 from "0"
  };
  for (const Strip &s : strips) {
    auto [w, h] = pngSize(asset(s.file));
    // pngSize gives 0 for a missing file, so this line is the existence check. For a strip with
    // both sizes 0 it is the whole check in this loop.
    ASSERT_GT(w, 0) << s.file;
    if (s.width) {
      EXPECT_EQ(w, s.width) << s.file;
    }
    if (s.height) {
      EXPECT_EQ(h, s.height) << s.file;
    }
  }
  auto [w, h] = pngSize(asset("UI/Countdown/num.png"));
  // A height of 0 would pass this too, but the loop above has already stopped the test if the
  // picture is missing.
  EXPECT_EQ(h % 10, 0);
  // At a width of 20 or less the step between digits would be zero or negative, and they would lie
  // on top of each other or run backwards.
  EXPECT_GT(w, 20) << "the combo digits are laid (width - 20) apart";
  auto [zw, zh] = pngSize(asset("career/record/zimu.png"));
  // The minute mark ends at 26 + 26 = 52, so a narrower picture would cut it off.
  EXPECT_GE(zw, 52) << "hour mark at x 0 (24 wide), minute mark at x 26 (26 wide)";
  EXPECT_EQ(zh, 34);
}

// Pictures the code swaps to show a state must look it: a switched-off twin is clearly
// darker than its lit one (the mean brightness of their covered pixels).
TEST_F(GeneratedAssets, SwitchedOffPicturesAreDarkerThanTheirLitTwins) {
  // Averages luma weighted by alpha, so transparent surroundings do not pull the result down: one
  // opaque white pixel beside a fully transparent one gives 255, not 127.5. A picture that cannot
  // be loaded or has no covered pixel gives -1, which the caller's ASSERT_GT turns into a failure.
  auto brightness = [](const fs::path &path) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, which the i * 4 indexing
    // below depends on. The buffer belongs to the caller until stbi_image_free.
    stbi_uc *px = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!px)
      return -1.0;
    double sum = 0, covered = 0;
    for (int i = 0; i < w * h; ++i) {
      double a = px[i * 4 + 3] / 255.0;
      sum += a * (0.299 * px[i * 4] + 0.587 * px[i * 4 + 1] + 0.114 * px[i * 4 + 2]);
      covered += a;
    }
    stbi_image_free(px);
    return covered > 0 ? sum / covered : -1.0;
  };
  const std::pair<const char *, const char *> twins[] = {
      {"UI/map/map_arrows_light_icon.png", "UI/map/map_arrows_dark_icon.png"}};
  for (const auto &[lit, off] : twins) {
    double bright = brightness(asset(lit)), dark = brightness(asset(off));
    ASSERT_GT(bright, 0) << lit;
    ASSERT_GT(dark, 0) << off;
    // Darker by a hair is not enough: with a lit mean of 200 the dark twin must stay below 140.
    EXPECT_LT(dark, bright * 0.7) << off << " beside " << lit;
  }
}

// The names ending in .mp3 are held to the same rule, because wavProblem looks at the bytes and
// not at the extension. EXPECT lets one run list all the sounds that fail.
TEST_F(GeneratedAssets, EverySoundIsAWav) {
  const char *effects[] = {"SE_Account.wav",
                           "SE_Allclear.wav",
                           "SE_Badman.wav",
                           "SE_Badwoman.wav",
                           "SE_Bonus.wav",
                           "SE_Box.wav",
                           "SE_Buy.mp3",
                           "SE_Change.wav",
                           "SE_Dialog.wav",
                           "SE_Equipment.mp3",
                           "SE_Fiveclear.wav",
                           "SE_Four.wav",
                           "SE_Hardware.mp3",
                           "SE_Havestar.wav",
                           "SE_Invalid.mp3",
                           "SE_Minus.wav",
                           "SE_Negative.mp3",
                           "SE_No_Five.wav",
                           "SE_No_Four.wav",
                           "SE_No_One.wav",
                           "SE_No_Three.wav",
                           "SE_No_Two.wav",
                           "SE_Pistolshoot.mp3",
                           "SE_Pistolshoot2.wav",
                           "SE_Pistolshoot3.wav",
                           "SE_Plus.wav",
                           "SE_Positive.mp3",
                           "SE_Roadblock.wav",
                           "SE_SubmachineGun1.wav",
                           "SE_SubmachineGun2.wav",
                           "SE_SubmachineGun3.wav",
                           "SE_UIIn.wav",
                           "SE_UIOut.wav",
                           "SE_Whistle.mp3",
                           "SE_Winstar.mp3",
                           "SE_blowup.wav",
                           "SE_clearingpoint.wav",
                           "SE_flash.wav",
                           "SE_switch.wav",
                           "eGem.wav",
                           "wall_cool.wav",
                           "wall_crush.wav",
                           "wall_good.wav",
                           "wall_perfect.wav"};
  const char *music[] = {"count_fail.mp3", "count_win.mp3", "home.mp3", "step_shut.mp3", "time_shut.mp3"};
  for (const char *name : effects)
    EXPECT_EQ(wavProblem(asset(std::string("sound/effect/") + name)), "") << name;
  for (const char *name : music)
    EXPECT_EQ(wavProblem(asset(std::string("sound/music/") + name)), "") << name;
}

// The dialogue shows "UI/dialogue/ploat/F/S_K.png" for each line of xml/juqing.xml: F from
// the group's folder code and the stage, K counting the stage's opening lines from 1 and its
// closing lines after them. Re-derived here so that a fault in artgen's rule shows.
TEST_F(GeneratedAssets, EveryDialogueLineHasItsTextPicture) {
  TiXmlDocument doc;
  std::string xml = readFile(asset("xml/juqing.xml"));
  ASSERT_FALSE(xml.empty());
  doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  TiXmlNode *root = doc.FirstChild("resources");
  ASSERT_NE(root, nullptr);
  // Indexed by group, 1 to 13; entry 0 is a filler. A negative code marks a group whose folders
  // get an extra offset from shift, so a new negative code needs an entry there too, or shift.at
  // throws.
  const int code[14] = {0, 0, 1, -1, 2, 3, 4, 5, -5, 6, -7, -8, -6, -9};
  const std::map<int, int> shift = {{-9, 2}, {-8, 1}, {-7, 1}, {-6, 26}, {-5, 5}, {-1, 5}};
  std::map<std::pair<int, int>, int> openings, seen[2];
  // The opening lines are counted in a pass of their own because the number of a closing line
  // depends on how many openings its stage has in total, even if some come later in the file.
  for (TiXmlElement *e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    if (std::atoi(e->Attribute("strb")) == 0)
      ++openings[{std::atoi(e->GetText()), std::atoi(e->Attribute("ID"))}];
  int lines = 0;
  for (TiXmlElement *e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    int group = std::atoi(e->GetText()), stage = std::atoi(e->Attribute("ID"));
    int speaker = std::atoi(e->Attribute("stra")), moment = std::atoi(e->Attribute("strb"));
    // Guards the two array lookups below, code[group] and seen[moment], so it has to come before
    // them.
    ASSERT_TRUE(group >= 1 && group <= 13 && (moment == 0 || moment == 1)) << "line on row " << e->Row();
    // Group 2 has code 1, so its stage 4 uses folder 4 + 10 = 14. Group 12 has code -6 and shift
    // 26, so its stage 1 uses 1 + 26 + 60 = 87.
    int c = code[group], folder = c < 0 ? stage + shift.at(c) - c * 10 : stage + c * 10;
    // Openings and closings are counted apart for each group and stage. With three openings, the
    // first closing line gets 1 + 3 = 4. A stage without openings finds 0 in the map, and its
    // closings start at 1.
    int number = ++seen[moment][{group, stage}] + (moment == 1 ? openings[{group, stage}] : 0);
    std::string picture = "UI/dialogue/ploat/" + std::to_string(folder) + "/" + std::to_string(speaker) +
                          "_" + std::to_string(number) + ".png";
    auto [w, h] = pngSize(asset(picture));
    EXPECT_GT(w * h, 0) << picture << " for \"" << e->Attribute("strc") << "\"";
    ++lines;
  }
  // Without this, a file whose root has no lines would pass with nothing checked.
  EXPECT_GT(lines, 0);
  // The folder rule's own example: group 3, stage 2 uses folder 17.
  EXPECT_EQ(2 + shift.at(code[3]) - code[3] * 10, 17);
}

TEST_F(GeneratedAssets, EverySpeakerHasPortraitAndNamePlate) {
  for (int speaker = 0; speaker <= 22; ++speaker) {
    if (speaker == 10)
      continue; // the narrator shows neither
    char plate[64], portrait[64];
    // Speakers count from 0 and plates from 01. As the narrator, 10, has no plate, the shift ends
    // there: speaker 9 uses CH10 and speaker 11 uses CH11. From 11 on the plates stay individual,
    // while the portraits are shared between one man and one woman.
    std::snprintf(plate, sizeof plate, "UI/dialogue/dialogue_CH%02d_word.png",
                  speaker <= 9 ? speaker + 1 : speaker);
    if (speaker <= 9)
      std::snprintf(portrait, sizeof portrait, "UI/dialogue/dialogue_CH%02d_icon.png", speaker + 1);
    else
      std::snprintf(portrait, sizeof portrait, "UI/dialogue/dialogue_%s_icon.png",
                    speaker == 11 || speaker == 12 || speaker == 15 || speaker == 19 || speaker == 22
                        ? "woman"
                        : "man");
    EXPECT_GT(pngSize(asset(plate)).first, 0) << plate;
    EXPECT_GT(pngSize(asset(portrait)).first, 0) << portrait;
  }
}

// artgen itself, on a small asset folder of its own.
class ArtgenRun : public ::testing::Test {
protected:
  // A small source folder with a frame sheet, single pictures, a sound, a dialogue line in both
  // languages, a JSON file to copy and a README to leave out. The tests rely on these exact names
  // and sizes, and some replace art/test.txt before they run artgen.
  void SetUp() override {
    write("art/test.txt", "[sheet s/sheet.plist]\n"
                          "x{0..1}.png   gem colour=$1\n"
                          "[files]\n"
                          "p/a.png       gem colour=2 highlight=1\n"
                          "p/n.png       digits cell_w=22.4 cell_h=34\n"
                          "p/b.mp3       click dir=up\n"
                          "UI/dialogue/ploat dialogue-text w=200 h=40\n");
    write("xml/juqing.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n"
          "  <line ID=\"2\" str=\"1\" stra=\"0\" strb=\"0\" strc=\"你好\" strd=\"\" stre=\"1\" "
          "strf=\"0\" strg=\"0\" strh=\"0\">3</line>\n</resources>\n");
    write("en/xml/juqing.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n"
          "  <line ID=\"2\" str=\"1\" stra=\"0\" strb=\"0\" strc=\"Hello\" strd=\"\" stre=\"1\" "
          "strf=\"0\" strg=\"0\" strh=\"0\">3</line>\n</resources>\n");
    write("json/x.json", "{}");
    write("README.md", "not copied");
  }

  // Replaces a file that is already there. The stream is a temporary, so the text is flushed and
  // the file closed by the end of the statement, before a following run() reads it.
  void write(const std::string &name, const std::string &text) {
    fs::create_directories((source / name).parent_path());
    std::ofstream(source / name, std::ios::binary) << text;
  }
  // Exit status and output of one run.
  std::pair<int, std::string> run() {
    tv::test::ProgramRun r = tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) + "/artgen " +
                                                  source.string() + " " + out.string());
    return {r.status, r.output};
  }

  // Must stay above source and out: members are initialised in the order of declaration, and both
  // paths are built from dir.
  tv::test::TempDir dir;
  fs::path source = fs::path(dir.path()) / "assets", out = fs::path(dir.path()) / "out";
};

TEST_F(ArtgenRun, DrawsCopiesAndThenOnlyRedoesWhatChanged) {
  auto [status, output] = run();
  ASSERT_EQ(status, 0) << output;
  for (const char *made : {"s/sheet.plist", "s/sheet.png", "p/a.png", "p/b.mp3", "json/x.json"})
    EXPECT_TRUE(fs::exists(out / made)) << made;
  EXPECT_FALSE(fs::exists(out / "README.md"));
  EXPECT_FALSE(fs::exists(out / "art"));
  // Group 3, stage 2, speaker 0, first line: folder 17; the English line in en/.
  EXPECT_GT(pngSize(out / "UI/dialogue/ploat/17/0_1.png").first, 0);
  EXPECT_GT(pngSize(out / "en/UI/dialogue/ploat/17/0_1.png").first, 0);
  EXPECT_EQ(readFile(out / "text-pictures.txt"), "UI/dialogue/ploat/17/0_1.png\n");
  // Ten cells of 22.4 make 224, so the fractional cell width is not rounded before it is
  // multiplied.
  EXPECT_EQ(pngSize(out / "p/n.png"), std::make_pair(224, 34));
  rapidjson::Document sheet;
  sheet.Parse(readFile(out / "s/sheet.plist").c_str());
  ASSERT_TRUE(sheet.IsObject());
  EXPECT_TRUE(sheet["frames"].HasMember("x0.png") && sheet["frames"].HasMember("x1.png"));

  auto stamp = fs::last_write_time(out / "p/a.png");
  // Lets the clock move on, so that a file written again would get a different time even where
  // file times are coarse. Without the pause a needless rewrite could go unnoticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::tie(status, output) = run();
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("up to date"), std::string::npos) << output;
  EXPECT_EQ(fs::last_write_time(out / "p/a.png"), stamp);

  // A line taken out of the manifest takes its file with it.
  write("art/test.txt", "p/a.png gem colour=2 highlight=1\n");
  std::tie(status, output) = run();
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(fs::last_write_time(out / "p/a.png"), stamp) << "same picture, not written again";
  EXPECT_FALSE(fs::exists(out / "p/b.mp3"));
  EXPECT_FALSE(fs::exists(out / "s/sheet.png"));
}

// Every picture with Chinese words has English ones, drawn into en/ with the rest of its
// arguments; English words for a picture that is not there are refused too.
TEST_F(ArtgenRun, DrawsEachPictureWithWordsInEnglishAndRefusesOneWithout) {
  write("art/test.txt", "p/w.png word text=\"你好\" size=20\np/plain.png word text=BONUS size=20\n");
  std::pair<int, std::string> result = run();
  EXPECT_EQ(result.first, 1);
  EXPECT_NE(result.second.find("art/test.txt:1: p/w.png has words but none in en"), std::string::npos)
      << result.second;

  write("art/en/test.txt", "p/w.png text=\"Hello there\"\np/gone.png text=Gone\n");
  result = run();
  EXPECT_EQ(result.first, 1);
  EXPECT_NE(result.second.find("art/en/test.txt:2: no picture p/gone.png in the manifests"),
            std::string::npos)
      << result.second;

  write("art/en/test.txt", "p/w.png text=\"Hello there\"\n");
  result = run();
  ASSERT_EQ(result.first, 0) << result.second;
  // Both pictures use size=20, which the English manifest does not repeat. A wider picture thus
  // shows that the new text was drawn.
  EXPECT_GT(pngSize(out / "en/p/w.png").first, pngSize(out / "p/w.png").first) << "the longer English words";
  EXPECT_FALSE(fs::exists(out / "en/p/plain.png")) << "no words to translate";
  EXPECT_FALSE(fs::exists(out / "art")) << "the words are not copied";
  EXPECT_EQ(readFile(out / "text-pictures.txt"), "p/w.png\n");
}

TEST_F(ArtgenRun, RefusesAManifestItCannotFollow) {
  // Pairs of a manifest and a part of the message it must cause. The misspelt "colur" stands on
  // the second line, after a valid one, to show that the reported line number follows the faulty
  // line. Its expected text stops inside the bracket, so the recipe may list further arguments.
  const std::pair<const char *, const char *> cases[] = {
      {"p/a.png nosuch\n", "unknown recipe \"nosuch\""},
      {"p/a.png gem\np/a.png gem\n", "p/a.png is already made"},
      {"p/a.wav gem\n", "cannot make p/a.wav"},
      {"p/a.png gem colour\n", "is not key=value"},
      {"../a.png gem\n", "is not a name inside the asset folder"},
      {"p/a.png gem colour=1\np/b.png gem colur=1\n",
       "art/test.txt:2: recipe \"gem\" takes no argument colur (it reads colour, highlight"},
      {"p/a.wav chime pitchh=2\n", "recipe \"chime\" takes no argument pitchh"},
  };
  for (const auto &[manifest, message] : cases) {
    write("art/test.txt", manifest);
    auto [status, output] = run();
    EXPECT_NE(status, 0) << manifest;
    EXPECT_NE(output.find("art/test.txt:"), std::string::npos) << output;
    EXPECT_NE(output.find(message), std::string::npos) << output;
  }
}

} // namespace
