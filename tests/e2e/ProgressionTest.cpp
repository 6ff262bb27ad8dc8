// A player's road through the progression, driven from outside: the built program on a
// fresh save in the local mode, the world map, a stage started from its button and popup.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/EngineTest.h"
#include "tests/support/RunProgram.h"

namespace {

class Progression : public ::testing::Test {
protected:
  tv::test::ProgramRun play(const std::string &script) {
    std::string path = dir.file("script.txt");
    std::ofstream(path) << script;
    return tv::test::runProgram(std::string(TAVRIN_BINARY_DIR) + "/tavrin --headless --mode local --assets " +
                                TAVRIN_BINARY_DIR "/assets --save-dir " + dir.file("save") + " --script " +
                                path);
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

} // namespace
