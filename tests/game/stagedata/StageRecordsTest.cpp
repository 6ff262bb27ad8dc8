/*
 * Reads small stage files and checks the records they leave in global lists. LoadMapMessage
 * replaces the three lists with the rows of one map, while SelectStage takes a stage counted from
 * 0 on the map in g_mID and fills the current-stage globals. Stars come from the saved progress
 * rows, so a test adds those and sets g_mID before it selects a stage. The last tests cover
 * progress values from the network and the names of the map tables.
 */
#include "game/stagedata/StageRecords.h"
#include "tests/game/save/SaveFixture.h"

#include <fstream>

namespace {

using StageRecordsTest = SaveFixture;

// Stage counts of the fixture files: check_point and set, and task_set (one short on map 1).
const int kStages[14] = {0, 7, 3, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 2};

TEST_F(StageRecordsTest, LoadMapMessageFillsTheThreeListsForEveryMap) {
  for (int map = 1; map <= 13; ++map) {
    SCOPED_TRACE(map);
    LoadMapMessage(map);
    // The sizes are asserted because the loop below indexes the lists by them.
    ASSERT_EQ(vCheckpointMessageXml.size(), size_t(kStages[map]));
    ASSERT_EQ(vInitGemMessage.size(), size_t(kStages[map]));
    ASSERT_EQ(vStepMessageXml.size(), size_t(map == 1 ? 6 : kStages[map]));
    for (int stage = 1; stage <= kStages[map]; ++stage) {
      const CHECKPOINTMESSAGE &c = vCheckpointMessageXml[stage - 1];
      EXPECT_EQ(c.iID, stage);
      // The expected values are worked out from the map and stage numbers, so a row taken from the
      // wrong map or place shows up. Map 2, stage 3 gives 4 + 0 = 4 colours, a one-star score of
      // 2003 and, being odd, 60 seconds.
      EXPECT_EQ(c.iColorNum, 4 + stage % 3);
      EXPECT_EQ(c.iRewardID, 30 + stage);
      EXPECT_EQ(c.iEnemyType, 23 + map % 5);
      EXPECT_EQ(c.iOneStarScore, 1000 * map + stage);
      EXPECT_EQ(c.iTwoStarScore, 2000 * map + stage);
      EXPECT_EQ(c.iThreeStarScore, 3000 * map + stage);
      EXPECT_EQ(c.iTime, stage % 2 ? 60 : 0);
      EXPECT_EQ(vInitGemMessage[stage - 1].iStr, map);
      EXPECT_EQ(vInitGemMessage[stage - 1].iStra, stage);
    }
  }
}

TEST_F(StageRecordsTest, ColourCountsOutsideThreeToSevenAreClampedWithALogLine) {
  std::filesystem::create_directories(dir_ + "/xml");
  // All six rows carry the text 1, the key of map 1, and get the IDs 1 to 6. The colour count
  // travels in the attribute str.
  std::string rows;
  int id = 0;
  for (const char *colours : {"99", "2", "-5", "3", "7", "abc"})
    rows += "<c ID=\"" + std::to_string(++id) + "\" str=\"" + colours + "\">1</c>";
  std::ofstream(dir_ + "/xml/check_point.xml") << "<resources>" + rows + "</resources>";
  // Replaces the search paths, so the file just written is the one that is found.
  tv::FileUtils::shared().setSearchPaths({dir_});
  g_mID = 1;
  std::vector<int> colours;
  for (int stage = 0; stage < 6; ++stage) {
    // No LoadMapMessage is needed first: selecting a stage fills the map's list itself, as the
    // check of the value 99 below relies on.
    SelectStage(stage);
    colours.push_back(gCurrentcheckpoint.iColorNum);
  }
  // 99 is cut to 7, while 2 and -5 are raised to 3. The text abc reads as 0 and is raised to 3 as
  // well.
  EXPECT_EQ(colours, (std::vector<int>{7, 3, 3, 3, 7, 3}));
  EXPECT_EQ(vCheckpointMessageXml[0].iColorNum, 99) << "the map's list keeps the file's value";
  EXPECT_TRUE(logged("map 1 stage 1 asks for 99 colours; it is played with 7"));
  // Stage 4 asks for exactly 3, the lower limit, so nothing is clamped and nothing logged.
  EXPECT_FALSE(logged("stage 4 asks"));
}

TEST_F(StageRecordsTest, StepRecordsTakeTheGoalsAndTheCharacterInOrder) {
  LoadMapMessage(3);
  ASSERT_EQ(vStepMessageXml.size(), 2u);
  // Index 1 is stage 2. Negative values in its row come through as they are written.
  const STEPMESSAGE &s = vStepMessageXml[1];
  EXPECT_EQ(std::vector<int>({s.iID, s.iStep, s.iTaskType1, s.iTaskNum1, s.iTaskType2, s.iTaskNum2,
                              s.iTaskType3, s.iTaskNum3, s.iPeople, s.iThreeStarReward}),
            (std::vector<int>{2, 22, 2, 12, 20, -3, -1, -1, 2, 30}));
}

TEST_F(StageRecordsTest, ANonNumericValueBecomesZero) {
  LoadMapMessage(2);
  EXPECT_EQ(vCheckpointMessageXml[1].iChain, 0); // "abc"
  EXPECT_EQ(vCheckpointMessageXml[0].iChain, 1);
}

TEST_F(StageRecordsTest, LoadingAnotherMapLeavesOnlyItsRows) {
  LoadMapMessage(1);
  LoadMapMessage(4);
  ASSERT_EQ(vCheckpointMessageXml.size(), 1u);
  EXPECT_EQ(vCheckpointMessageXml[0].iOneStarScore, 4001);
  EXPECT_EQ(vStepMessageXml.size(), 1u);
  EXPECT_EQ(vInitGemMessage.size(), 1u);
  // A map number past the last one empties the list instead of leaving map 4's row in it.
  LoadMapMessage(14);
  EXPECT_TRUE(vCheckpointMessageXml.empty());
}

TEST_F(StageRecordsTest, StartingAStageBeyondTheStepListKeepsThePreviousStepRecord) {
  g_mID = 1;
  // The seven rows get the star counts 0, 1, 2, 3, 0, 1, 2, so stage index 5 has one star and
  // index 6 has two.
  for (int stage = 0; stage < 7; ++stage)
    AddSmallcheckpointStruct(1, 0, 0, stage % 4, 0, 0, 0);
  // Index 5 is the sixth stage: its ID is 6 and its one-star score 1000 + 6.
  SelectStage(5);
  EXPECT_EQ(g_igetSmallMapNum, 7);
  EXPECT_EQ(g_iCheckpointID, 6);
  EXPECT_EQ(g_iCheckpointLevel, 1);
  EXPECT_EQ(gCurrStepMessage.iStep, 26);
  EXPECT_EQ(gCurrentcheckpoint.iOneStarScore, 1006);

  SelectStage(6);
  EXPECT_EQ(g_iCheckpointID, 7);
  EXPECT_EQ(g_iCheckpointLevel, 2);
  EXPECT_EQ(gCurrentcheckpoint.iOneStarScore, 1007);
  EXPECT_EQ(gCurrStepMessage.iStep, 26) << "task_set has no seventh row";

  SelectStage(7); // beyond the map: nothing changes
  EXPECT_EQ(g_iCheckpointID, 7);
  EXPECT_EQ(gCurrentcheckpoint.iOneStarScore, 1007);
}

TEST_F(StageRecordsTest, AStageTheSaveHasNoRowForHasNoStars) {
  g_mID = 1;
  AddSmallcheckpointStruct(1, 0, 0, 3, 0, 0, 0);
  // A leftover value, so that the 0 expected below must have been written by SelectStage.
  g_iCheckpointLevel = 9;
  SelectStage(4);
  EXPECT_EQ(g_iCheckpointLevel, 0);
}

TEST_F(StageRecordsTest, NetworkedProgressValuesBecomeStageRecords) {
  // The size of a value is its star count plus one, and a minus sign sets iJihuo: 4 gives three
  // stars, -3 gives two stars with iJihuo at 1. Zero leaves the whole record at 0, iEasy included.
  for (int value : {0, 1, 4, -1, -3})
    AddSmallcheckpointOnLine(value);
  ASSERT_EQ(vSmallcheckpointStruct.size(), 5u);
  // Flattens a record into a list so that one comparison covers all seven fields.
  auto fields = [](const SMALLCHECKPOINT &s) {
    return std::vector<int>{s.iEasy,           s.iNormal,       s.iHard, s.iEasyStarsNum,
                            s.iNormalStarsNum, s.iHardStarsNum, s.iJihuo};
  };
  EXPECT_EQ(fields(vSmallcheckpointStruct[0]), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fields(vSmallcheckpointStruct[1]), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fields(vSmallcheckpointStruct[2]), (std::vector<int>{1, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(fields(vSmallcheckpointStruct[3]), (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(fields(vSmallcheckpointStruct[4]), (std::vector<int>{1, 0, 0, 2, 0, 0, 1}));
  ClearSmallcheckpointStruct();
  EXPECT_TRUE(vSmallcheckpointStruct.empty());
}

TEST_F(StageRecordsTest, MapNumbersAndTableNamesMatch) {
  EXPECT_STREQ(MapTableName(1), "MapShanMai");
  EXPECT_STREQ(MapTableName(5), "MapHuoShan");
  EXPECT_STREQ(MapTableName(13), "Map13");
  EXPECT_EQ(MapTableName(0), nullptr);
  EXPECT_EQ(MapTableName(14), nullptr);
  // Going from number to name and back must return the same number, which also means that no two
  // maps share a table name.
  for (int map = 1; map <= 13; ++map)
    EXPECT_EQ(MapNumberOfTable(MapTableName(map)), map);
  // Zero stands for a table that belongs to no map, as map numbers start at 1.
  EXPECT_EQ(MapNumberOfTable("Otherdata"), 0);
}

} // namespace
