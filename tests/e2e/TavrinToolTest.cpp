// tavrin-tool's views of one stage, run from another folder as a designer would.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes of a picture as they are. A file that cannot be opened gives an
// empty string, which pngSize then reports as (0, 0).
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Width and height from a PNG's header; (0, 0) when the file is no PNG.
std::pair<int, int> pngSize(const fs::path &path) {
  std::string b = readFile(path);
  // PNG stores its numbers with the highest byte first: 00 00 04 00 is 1024. The casts to uint8_t
  // matter because a plain char may be signed, and a byte of 128 or more would then spoil the sum.
  auto be32 = [&](size_t at) {
    return int(uint8_t(b[at])) << 24 | int(uint8_t(b[at + 1])) << 16 | int(uint8_t(b[at + 2])) << 8 |
           int(uint8_t(b[at + 3]));
  };
  // The signature takes 8 bytes, and the length and type of the first chunk 4 each, so the width
  // starts at byte 16 and the height at 20, ending at 24. The length is tested first so that no
  // later read passes the end.
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0)
    return {0, 0};
  return {be32(16), be32(20)};
}

// Sets attributes of stage `stage` of map `map` in a stage file.
void setStageValues(const std::string &path, int map, int stage,
                    const std::vector<std::pair<const char *, const char *>> &values) {
  TiXmlDocument doc(path);
  // A failed ASSERT returns from this helper alone; the calling test is marked as failed but runs
  // on.
  ASSERT_TRUE(doc.LoadFile(TIXML_ENCODING_UTF8)) << path;
  TiXmlElement *root = doc.FirstChildElement("resources");
  // A row is found by two things: its text is the map's number and its ID attribute the stage's.
  for (TiXmlElement *row = root->FirstChildElement(); row; row = row->NextSiblingElement())
    if (std::atoi(row->GetText()) == map && row->Attribute("ID") == std::to_string(stage)) {
      for (auto [name, value] : values)
        row->SetAttribute(name, value);
      ASSERT_TRUE(doc.SaveFile());
      return;
    }
  FAIL() << "no stage " << map << ":" << stage << " in " << path;
}

class TavrinTool : public ::testing::Test {
protected:
  // Each test changes a copy of its own, so the built assets stay as they are for the other tests.
  void SetUp() override {
    fs::copy(TAVRIN_BINARY_DIR "/assets", assets, fs::copy_options::recursive);
    fs::create_directories(elsewhere);
  }
  // The tool from a folder of no use, with the asset copy given as a designer gives it.
  tv::test::ProgramRun tool(const std::string &args) {
    // The config folder is pointed at the scratch folder as well, so settings of the user running
    // the tests do not reach the tool.
    return tv::test::runProgram("cd '" + elsewhere + "' && env -u TAVRIN_ASSETS XDG_CONFIG_HOME='" +
                                elsewhere + "' " TAVRIN_BINARY_DIR "/tavrin-tool " + args + " --assets '" +
                                assets + "'");
  }

  tv::test::TempDir dir;
  // These initialisers call dir, and members are built in the order they are declared, so dir has
  // to stay above them.
  std::string assets = dir.file("assets"), elsewhere = dir.file("elsewhere");
};

TEST_F(TavrinTool, StageTellsOneStageInWords) {
  // The test writes the numbers it expects back, so it does not hang on the balance of the real
  // stage: stri, value1 and value2 become the three stars, str the step limit and strd the count
  // of goal 2.
  setStageValues(assets + "/xml/check_point.xml", 2, 3,
                 {{"stri", "1000"}, {"value1", "2000"}, {"value2", "3000"}});
  setStageValues(assets + "/xml/task_set.xml", 2, 3, {{"str", "25"}, {"strd", "17"}});
  tv::test::ProgramRun run = tool("stage 2:3");
  ASSERT_EQ(run.status, 0) << run.output;
  // The line breaks round the texts make each match a whole line, not a part of one.
  for (const char *line :
       {"Stage 2:3 (MapPingYuan, stage 3 of 5)\n", "\n  colours     5 (gems 1..5)\n",
        "\n  limit       25 steps\n", "\n  goal 1      2 stones\n", "\n  goal 2      17 gems of colour 2\n",
        "\n  obstacles   stones\n", "\n  enemies     none\n", "\n  stars       1000 / 2000 / 3000\n",
        "\n  quest item  V, on the first three stars\n", "\n    start 老猎人: 影像水晶能照出前方的路。\n",
        "\n  tutorial    none\n"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

  tv::test::ProgramRun json = tool("stage 2:3 --json");
  ASSERT_EQ(json.status, 0) << json.output;
  for (const char *part : {"\"steps\": 25", "\"kind\": 1,\n            \"count\": 17",
                           "\"quest_item\": \"V\"", "\"speaker\": \"小月\""})
    EXPECT_NE(json.output.find(part), std::string::npos) << part << "\n" << json.output;
}

TEST_F(TavrinTool, StageFindsTheBuiltAssetsFromAnyFolder) {
  // tool() would add --assets, so the command is spelled out here: with no option, no variable and
  // a foreign folder, the tool has to find the assets by itself.
  tv::test::ProgramRun run =
      tv::test::runProgram("cd '" + elsewhere + "' && env -u TAVRIN_ASSETS XDG_CONFIG_HOME='" + elsewhere +
                           "' " TAVRIN_BINARY_DIR "/tavrin-tool stage 1:4");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("seconds; won with the one-star score"), std::string::npos) << run.output;
}

TEST_F(TavrinTool, StageOfADamagedRowNamesThePlace) {
  // The third character is a letter O. A lenient parser would stop there and take the value as 7.
  setStageValues(assets + "/xml/check_point.xml", 2, 3, {{"value2", "7O000"}});
  tv::test::ProgramRun run = tool("stage 2:3");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("stage 2:3 cannot be read: xml/check_point.xml:"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("attribute value2 is \"7O000\", not a decimal integer"), std::string::npos)
      << run.output;
  for (const char *args : {"stage 2:9", "stage 14:1", "stage two", "stage"})
    EXPECT_NE(tool(args).status, 0) << args;
}

TEST_F(TavrinTool, ShotWritesTheOpeningOrTheFirstPlayableFrame) {
  const std::string opening = dir.file("shots/opening.png"), play = dir.file("play.png");
  tv::test::ProgramRun run = tool("shot 2:3 '" + opening + "' --seed 3 --lang zh");
  ASSERT_EQ(run.status, 0) << run.output;
  run = tool("shot 2:3 '" + play + "' --after-intro --seed 3 --lang zh");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(pngSize(opening), std::make_pair(1024, 615));
  EXPECT_EQ(pngSize(play), std::make_pair(1024, 615));
  // Both shots use one seed, so the board does not account for the difference.
  EXPECT_NE(readFile(opening), readFile(play)) << "the dialogue is over the board in the opening only";
  // The same seed, the same board.
  const std::string again = dir.file("again.png");
  // Whole files are compared, so the picture and its encoding both have to repeat exactly.
  ASSERT_EQ(tool("shot 2:3 '" + again + "' --after-intro --seed 3 --lang zh").status, 0);
  EXPECT_EQ(readFile(again), readFile(play));
  // The English opening has other words on its pictures.
  const std::string english = dir.file("english.png");
  ASSERT_EQ(tool("shot 2:3 '" + english + "' --seed 3 --lang en").status, 0);
  EXPECT_NE(readFile(english), readFile(opening));

  // A bad option ends with status 2, while damaged stage data ended with 1 in the test above.
  EXPECT_EQ(tool("shot 2:3 '" + again + "' --lang fr").status, 2);
  EXPECT_EQ(tool("shot 2:3 '" + again + "' --seed x").status, 2);
}

} // namespace
