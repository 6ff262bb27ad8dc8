// A player's road through the progression, driven from outside: the built program in the
// local mode, the world map, stages started from their buttons and popup, played by the bot
// and won, the results, and the map after them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SqliteFile.h"

namespace {

class Progression : public ::testing::Test {
protected:
  // The seed makes the bot's games ones it wins.
  tv::test::ProgramRun play(const std::string &script) {
    std::string path = dir.file("script.txt");
    std::ofstream(path) << script;
    return tv::test::runProgram(
        std::string(TAVRIN_BINARY_DIR) + "/tavrin --headless --mode local --seed 1 --assets " +
        TAVRIN_BINARY_DIR "/assets --save-dir " + dir.file("save") + " --script " + path);
  }
  // The fields of the last `dump save` line of a table.
  static std::vector<std::string> row(const std::string &output, const std::string &table, int id = 1) {
    std::istringstream lines(output);
    std::vector<std::string> fields;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(table + ": " + std::to_string(id) + "|", 0) != 0)
        continue;
      fields.clear();
      std::istringstream values(line.substr(table.size() + 2));
      for (std::string v; std::getline(values, v, '|');)
        fields.push_back(v);
    }
    return fields;
  }

  tv::test::TempDir dir;
};

TEST_F(Progression, AFreshSaveShowsMapOneAndStartsItsFirstStageFromTheButton) {
  const std::string shot = dir.file("map.png");
  tv::test::ProgramRun run = play("wait-for play_Button 10\n"
                                  "wait 1\n"
                                  "tap play_Button\n"
                                  "wait-for map_Root 5\n"
                                  "wait 5\n" // the reveal of the first map
                                  "shot " +
                                  shot +
                                  "\n"
                                  "dump save\n"
                                  "tap 3/map_Root/map_PagetView/page1_Panel/m_1\n"
                                  "wait 1\n"
                                  "dump stage\n"
                                  "dump save\n"
                                  "quit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // The first map was revealed once, its first stage open and started: one point spent.
  EXPECT_EQ(row(run.output, "MapUnlock")[1], "2") << run.output;
  EXPECT_EQ(row(run.output, "MapShanMai", 1)[1], "1");
  EXPECT_EQ(row(run.output, "MapShanMai", 2)[1], "0");
  EXPECT_EQ(row(run.output, "Otherdata")[8], "4") << run.output;
  EXPECT_NE(run.output.find("{\"map\":1,\"stage\":1,"), std::string::npos) << run.output;
  std::ifstream png(shot, std::ios::binary);
  std::string magic(8, '\0');
  png.read(magic.data(), 8);
  EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
}

// From the home screen to the map, where the reveal of a first map has run its course.
const char kToTheMap[] = "wait-for play_Button 10\n"
                         "wait 1\n"
                         "tap play_Button\n"
                         "wait-for map_Root 5\n"
                         "wait 5\n";
// The stage on screen: its opening read, played by the bot, its closing read, the results
// counted and the way on to the map taken.
const char kWinAndGoOn[] = "tap-through\n"
                           "wait 1\n"
                           "bot\n"
                           "wait-for GamePlot 60\n"
                           "tap-through\n"
                           "wait-for next_Button 30\n"
                           "wait 8\n";

TEST_F(Progression, AWonFirstStageShowsItsStarsAndOpensTheSecond) {
  const std::string results = dir.file("results.png"), map = dir.file("map.png");
  tv::test::ProgramRun run = play(std::string(kToTheMap) + "tap 3/map_Root/map_PagetView/page1_Panel/m_1\n" +
                                  kWinAndGoOn + "shot " + results + "\n" + "dump save\n" +
                                  "tap next_Button\n"
                                  "wait-for map_Root 10\n"
                                  "wait 1\n"
                                  "shot " +
                                  map + "\n" + "dump save\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<std::string> first = row(run.output, "MapShanMai", 1);
  int stars = std::stoi(first[4]);
  EXPECT_GE(stars, 1) << run.output;
  EXPECT_EQ(row(run.output, "MapShanMai", 2)[1], "1");
  EXPECT_EQ(row(run.output, "MapShanMai", 3)[1], "0");
  // One point spent on the start, one back when the result has three stars.
  EXPECT_EQ(row(run.output, "Otherdata")[8], stars == 3 ? "5" : "4");
  EXPECT_EQ(row(run.output, "CareerPage")[8], "1"); // stages played
  if (stars == 3) {
    EXPECT_EQ(row(run.output, "Quest")[8], "1"); // the first stage's badge
    EXPECT_EQ(row(run.output, "Otherdata")[1], "505");
  }
  EXPECT_TRUE(std::ifstream(results).good());
  EXPECT_TRUE(std::ifstream(map).good());
}

TEST_F(Progression, TheLastStageOfMapOneWithItsCardsRevealsMapTwo) {
  ASSERT_EQ(play("quit\n").status, 0); // the save of a first start
  ASSERT_TRUE(tv::test::execFile(dir.file("save/tav.db"),
                                 "update MapUnlock set map1 = 2;"
                                 "update MapShanMai set Easy = 1, EasyStarsNum = 3 where ID <= 9;"
                                 "update MapShanMai set Easy = 1 where ID = 10;"
                                 "update Quest set L = 5, P1 = 4;"));
  const std::string shot = dir.file("map2.png");
  tv::test::ProgramRun run =
      play(std::string(kToTheMap) + "tap 3/map_Root/map_PagetView/page1_Panel/m_10\n" + kWinAndGoOn +
           "tap next_Button\n"
           "wait-for map_Root 10\n"
           "wait 1\n"
           "tap right_Panel\n"
           "wait 6\n"
           "shot " +
           shot + "\n" + "dump save\nquit\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_GE(std::stoi(row(run.output, "MapShanMai", 10)[4]), 1);
  // Opened by the results, revealed on the map once its page was turned to.
  EXPECT_EQ(row(run.output, "MapUnlock")[2], "2") << run.output;
  EXPECT_EQ(row(run.output, "MapPingYuan", 1)[1], "1");
  EXPECT_EQ(row(run.output, "MapPingYuan", 2)[1], "0");
  EXPECT_TRUE(std::ifstream(shot).good());
}

} // namespace
