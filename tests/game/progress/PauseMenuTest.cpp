// The pause menu's four buttons and what they charge.
#include <gtest/gtest.h>

#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/online/MyHttpLink.h"
#include "game/progress/PauseMenu.h"
#include "tests/game/stage/StageFlowFixture.h"

namespace {

// Each test pauses a running stage through pausedStage, taps one of the menu's buttons, then
// checks which screen is up and what stamina() reads back. m_iConOrLockMode decides which of the
// two stamina counts is written and read, so a networked test sets it to 1 before calling
// pausedStage.
class PauseMenuTest : public StageFlowTest {
protected:
  void SetUp() override {
    StageFlowTest::SetUp();
    // The networked mode reports stamina to a service nobody listens to.
    service = MyHttpLink::baseAddress();
    MyHttpLink::setBaseAddress("http://127.0.0.1:9/");
  }

  void TearDown() override {
    // The base address is shared by the whole program and would otherwise carry over into later
    // tests.
    MyHttpLink::setBaseAddress(service);
    StageFlowTest::TearDown();
  }

  // A stage in play, paused by the HUD's pause button.
  void pausedStage(int stamina) {
    setStamina(stamina);
    // Set before the stage opens, so that the pause button is tapped in play and not during an
    // intro.
    g_bSkipIntro = true;
    open(1, 1);
    ASSERT_TRUE(tap("pause_Button"));
    ASSERT_TRUE(isTargetVisible("PauseMenu"));
  }

  void setStamina(int stamina) {
    if (m_iConOrLockMode == 1) {
      player.m_iHpOnLine = stamina;
      player.UpDateHpOnLineData(false);
    } else {
      player.m_iHp = stamina;
      player.UpDateHpData();
    }
  }

  int stamina() {
    if (m_iConOrLockMode == 1) {
      // Loaded again first, so the figure is the stored one and not what player last held.
      player.LoadHPOnLine();
      return player.m_iHpOnLine;
    }
    player.LoadOtherDataToSql();
    return player.m_iHp;
  }

  std::string service;

  // Looks only at direct children of the running scene; the pause menu hangs under the stage and
  // is not found this way.
  static bool shown(int tag) {
    return tv::Director::shared().getRunningScene()->getChildByTag(tag) != nullptr;
  }
};

TEST_F(PauseMenuTest, ContinueResumesTheStageWhereItWas) {
  pausedStage(3);
  TotalLayer *stage = g_pGTotalLayer;
  ASSERT_TRUE(tap("continue_Button"));
  EXPECT_FALSE(isTargetVisible("PauseMenu"));
  EXPECT_FALSE(isPuase);
  EXPECT_EQ(g_pGTotalLayer, stage);
  EXPECT_EQ(stamina(), 3);
  int steps = g_pGameTimer->m_iRemain;
  step(1.0f);
  EXPECT_EQ(g_pGameTimer->m_iRemain, steps);
  // The HUD runs again with the board: its own timers fire.
  bool ran = false;
  // Due after 0.1 s and stepped for 0.2 s; on a HUD still paused it would not fire.
  g_pGameMenu->scheduleOnce([&ran](float) { ran = true; }, 0.1f, "probe");
  step(0.2f);
  EXPECT_TRUE(ran);
}

TEST_F(PauseMenuTest, RetryChargesAPointAndStartsTheStageAgain) {
  pausedStage(3);
  TotalLayer *stage = g_pGTotalLayer;
  ASSERT_TRUE(tap("retry_Button"));
  EXPECT_EQ(stamina(), 2);
  ASSERT_NE(g_pGTotalLayer, nullptr);
  EXPECT_NE(g_pGTotalLayer, stage);
  EXPECT_FALSE(isTargetVisible("PauseMenu"));
}

TEST_F(PauseMenuTest, RetryWithoutStaminaShowsTheLowStaminaPictureOnceAndStays) {
  pausedStage(0);
  TotalLayer *stage = g_pGTotalLayer;
  ASSERT_TRUE(tap("retry_Button"));
  ASSERT_TRUE(tap("retry_Button"));
  tv::Node *menu = stage->getChildByTag(kPauseScreen);
  ASSERT_NE(menu, nullptr);
  int pictures = 0;
  // Each match adds 1, so a second picture from the second tap would give 2.
  for (tv::Node *child : menu->getChildren())
    pictures += child->getTag() == 100;
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(g_pGTotalLayer, stage);
  EXPECT_EQ(stamina(), 0);
}

TEST_F(PauseMenuTest, NetworkedRetryWithSevenStaminaLeavesFive) {
  m_iConOrLockMode = 1;
  pausedStage(7);
  ASSERT_TRUE(tap("retry_Button"));
  // Taking one point from 7 would leave 6; the networked retry ends at 5.
  EXPECT_EQ(stamina(), 5);
}

TEST_F(PauseMenuTest, NetworkedRetryWithoutStaminaOffersToBuySome) {
  m_iConOrLockMode = 1;
  pausedStage(0);
  ASSERT_TRUE(tap("retry_Button"));
  EXPECT_NE(g_pGTotalLayer->getChildByTag(kBuyStaminaOnStageScreen), nullptr);
}

TEST_F(PauseMenuTest, TheMapCostsNothing) {
  pausedStage(3);
  ASSERT_TRUE(tap("map_Button"));
  EXPECT_FALSE(shown(kStageScreen));
  EXPECT_TRUE(shown(3));
  EXPECT_EQ(stamina(), 3);
}

TEST_F(PauseMenuTest, TheMainMenuCostsAPointWhenThereIsOneAndLeavesAnyway) {
  pausedStage(2);
  ASSERT_TRUE(tap("home_Button"));
  EXPECT_FALSE(shown(kStageScreen));
  EXPECT_TRUE(shown(2));
  EXPECT_EQ(stamina(), 1);

  // Takes away the menu opened by the first half, so the next shown(2) can only be met by the
  // second tap.
  SceneSwitch::GameLeaveScene(kMainMenuScreen);
  pausedStage(0);
  ASSERT_TRUE(tap("home_Button"));
  EXPECT_TRUE(shown(2));
  EXPECT_EQ(stamina(), 0);
}

} // namespace
