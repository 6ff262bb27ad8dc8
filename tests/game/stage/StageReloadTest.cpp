// The designer's reload (F5 in the window): the stage started afresh from the files as they
// are now, or, when the edit does not read, the stage played on untouched.
#include "tests/game/stage/StageFlowFixture.h"

#include <sstream>

namespace {

std::string builtStageFile(const std::string &name) {
  std::ifstream in(TAVRIN_BINARY_DIR "/assets/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The task_set.xml text with the steps of stage 2:3 (its ID="3" row on map 2) set to `steps`.
std::string withSteps(const std::string &text, int from, const std::string &steps) {
  const std::string row = "<task ID=\"3\" str=\"" + std::to_string(from) + "\"";
  std::string edited = text;
  size_t at = edited.find(row, edited.find(">2</task>"));
  if (at != std::string::npos)
    edited.replace(at, row.size(), "<task ID=\"3\" str=\"" + steps + "\"");
  return edited;
}

TEST_F(StageFlowTest, RestartStageReadsTheStageFilesAgainAndKeepsPlayingOnADamagedEdit) {
  openAndPlay(2, 3);
  const int steps = gCurrStepMessage.iStep;
  ASSERT_EQ(g_pGameTimer->m_iRemain, steps);
  const std::string original = builtStageFile("xml/task_set.xml");
  ASSERT_NE(withSteps(original, steps, "20"), original);

  writeAsset("xml/task_set.xml", withSteps(original, steps, "20"));
  std::string error;
  ASSERT_TRUE(RestartStage(error)) << error;
  frame();
  tapThrough();
  step(2.5f);
  ASSERT_TRUE(g_pGameLogic && g_pGameLogic->m_bStageRunning);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 20);

  writeAsset("xml/task_set.xml", withSteps(original, steps, "2x"));
  const TotalLayer *playing = g_pGTotalLayer;
  EXPECT_FALSE(RestartStage(error));
  EXPECT_NE(error.find("stage 2:3 cannot be played: xml/task_set.xml:"), std::string::npos) << error;
  EXPECT_NE(error.find(": attribute str is \"2x\", not a decimal integer"), std::string::npos) << error;
  frame();
  EXPECT_EQ(g_pGTotalLayer, playing);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 20);
}

TEST_F(StageFlowTest, RestartStageWithoutAStageSaysSo) {
  std::string error;
  EXPECT_FALSE(RestartStage(error));
  EXPECT_EQ(error, "no stage is open");
}

} // namespace
