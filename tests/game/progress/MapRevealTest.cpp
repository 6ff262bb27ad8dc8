// The road from the last stage of map 1 to map 2: the stage started from its button, won
// with the last card it needs, the results, and the map revealing the new map.
#include <gtest/gtest.h>

#include "game/board/GameLogic.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/MyMap.h"
#include "game/progress/Settlement.h"
#include "game/stage/TotalLayer.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

class MapReveal : public ProgressTest {};

TEST_F(MapReveal, TheLastStageOfMapOneWithTheFifthCardRevealsMapTwo) {
  exec("update MapUnlock set map1 = 2; update MapShanMai set Easy = 1, EasyStarsNum = 3 where ID <= 9;"
       "update MapShanMai set Easy = 1 where ID = 10; update Quest set L = 4, P1 = 4");
  SceneSwitch::GameSwitchScene(kMapScreen);
  step(0.5f);
  ASSERT_NE(g_pMyMap->m_pStageButton[9], nullptr);
  tap(g_pMyMap->m_pStageButton[9]);
  step(0.2f);
  ASSERT_NE(g_pGTotalLayer, nullptr);
  EXPECT_EQ(g_iCheckpointID, 10);
  EXPECT_EQ(g_iCheckpointLevel, 0);

  // The stage is won with three stars; the stage container hands over to the results.
  iGameCount = gCurrentcheckpoint.iThreeStarScore;
  isCleaRance = true;
  const StageChoice stage = g_pGTotalLayer->Stage();
  EXPECT_EQ(stage.stage, 10);
  SceneSwitch::GameLeaveScene(kStageScreen);
  SceneSwitch::GameSwitchScene(kResultsScreen, stage);
  step(8);
  EXPECT_EQ(number("select L from Quest"), 5);
  EXPECT_EQ(number("select EasyStarsNum from MapShanMai where ID = 10"), 3);
  EXPECT_EQ(number("select map2 from MapUnlock"), 1);
  EXPECT_EQ(number("select Easy from MapPingYuan where ID = 1"), 1);

  tap("box_Panel");
  step(1);
  tap("next_Button");
  ASSERT_NE(g_pMyMap, nullptr);
  step(0.5f);
  EXPECT_EQ(g_pMyMap->m_iOpenMapNum, 2);
  tap("right_Panel");
  step(0.5f);
  EXPECT_EQ(g_pMyMap->m_iCurPageIndex, 1);
  EXPECT_TRUE(find("cover_Panel")->isVisible()); // the reveal runs
  step(5);
  EXPECT_EQ(number("select map2 from MapUnlock"), 2);
  EXPECT_FALSE(find("cover_Panel")->isVisible());
  ASSERT_NE(g_pMyMap->m_pStageButton[0], nullptr);
  EXPECT_EQ(g_pMyMap->m_pStageButton[1], nullptr);
}

} // namespace
