#include "engine/res/FileUtils.h"
#include "game/stagedata/StageRecords.h"
#include "tests/game/save/SaveFixture.h"

namespace {

// The stage data the game ships, read as the world map reads it.
class RealStageDataTest : public SaveFixture {
protected:
  void SetUp() override {
    SaveFixture::SetUp();
    tv::FileUtils::shared().setSearchPaths({TAVRIN_SOURCE_DIR "/assets"});
  }
};

TEST_F(RealStageDataTest, LoadMapMessageFillsTheThreeListsOfEveryMap) {
  const int kStages[14] = {0, 10, 5, 5, 10, 10, 10, 5, 5, 11, 10, 5, 6, 9};
  for (int map = 1; map <= 13; ++map) {
    SCOPED_TRACE(map);
    LoadMapMessage(map);
    ASSERT_EQ(vCheckpointMessageXml.size(), size_t(kStages[map]));
    ASSERT_EQ(vStepMessageXml.size(), size_t(kStages[map]));
    ASSERT_EQ(vInitGemMessage.size(), size_t(kStages[map]));
    for (int stage = 0; stage < kStages[map]; ++stage) {
      const CHECKPOINTMESSAGE &c = vCheckpointMessageXml[stage];
      EXPECT_EQ(c.iID, stage + 1);
      EXPECT_GE(c.iColorNum, 3);
      EXPECT_LE(c.iColorNum, 7);
      EXPECT_LT(c.iOneStarScore, c.iTwoStarScore);
      EXPECT_LT(c.iTwoStarScore, c.iThreeStarScore);
      // A step stage needs steps to play; a time stage needs seconds.
      if (c.iTime == 0) {
        EXPECT_GT(vStepMessageXml[stage].iStep, 0) << "stage " << stage + 1;
      }
    }
  }
  EXPECT_FALSE(logged("xml:")) << "every file reads cleanly, every row has its key and attributes";
}

} // namespace
