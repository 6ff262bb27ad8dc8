/*
 * Opens stages through the fixture and works the in-stage menu by taps and direct calls, covering
 * weapon and reloads, the character's movements, the goal panel and pause. Ammunition is held in
 * two places that must agree: the menu counts loaded shots and the board counts the taps they are
 * worth. Goals come from gCurrStepMessage and progress from the board's task counters; UpDateTask
 * sets one against the other and decides a win or a loss. Weapons, goals and save rows are set
 * before open().
 */
#include <gtest/gtest.h>

#include "engine/ui/UIHelper.h"
#include "game/common/PlayMode.h"
#include "tests/game/stage/StageFixture.h"

namespace {

using GameMenuTest = StageTest;

// A missing widget, or one that is no TextAtlas, gives "(none)", so a wrong name shows up as a
// readable mismatch instead of a crash.
std::string labelText(tv::Node *root, const char *name) {
  auto *label = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByName(root, name));
  return label ? label->getString() : "(none)";
}

// The menu must hold all ten images whatever is loaded, since each lookup is used without a null
// check; loading only changes which are visible.
int bulletsShown() {
  int shown = 0;
  for (int i = 0; i < 10; ++i)
    if (tv::ui::seekWidgetByName(g_pGameMenu, "bullet_Image_" + std::to_string(i))->isVisible())
      ++shown;
  return shown;
}

TEST_F(GameMenuTest, StageNumberCountsFromTheFirstStageOfTheMapPage) {
  struct Case {
    int page, stage, shown;
  };
  // The stage index counts from 0 and is added to the page's first number: page 8 starts at 61, so
  // index 3 shows 64, and page 12 starts at 93, so index 2 shows 95. Page 13 shows 0.
  for (Case c : {Case{0, 0, 1}, Case{8, 3, 64}, Case{12, 2, 95}, Case{13, 0, 0}}) {
    g_Index = c.page;
    g_smallIndex = c.stage;
    open(false);
    EXPECT_EQ(labelText(g_pGameMenu, "stage_AtlasLabel"), std::to_string(c.shown))
        << c.page << ":" << c.stage;
    stage->removeFromParent();
  }
}

TEST_F(GameMenuTest, FreshSaveStartsWithWeaponOneAndOneShot) {
  open();
  EXPECT_EQ(g_pGameMenu->m_iWeapon, 1);
  EXPECT_EQ(g_pGameLogic->m_iWeaponID, 1);
  // One shot of weapon 1 is worth a single tap, so shots and charge are both 1; for weapon 4 a
  // shot is worth four.
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 1);
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 1);
  EXPECT_EQ(bulletsShown(), 1);
  ASSERT_NE(g_pGameMenu->m_pPeople, nullptr);
  EXPECT_EQ(g_pGameMenu->m_pPeople->getName(), "people");
  EXPECT_EQ(g_pGameMenu->m_pPeople->getBone("partA")->getDisplayIndex(), 1);
  EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(), "wait");
}

TEST_F(GameMenuTest, ReloadsAreCappedAtThreeAndComeFromTheStock) {
  // The stock of 7 is more than a stage allows, so the label offers 3 and the rest must stay in
  // the save.
  sql("update Otherdata set pr01 = 7");
  equip(4);
  open();
  EXPECT_EQ(labelText(g_pGameMenu, "num_AtlasLabel"), "3");
  // Weapon 4 with its one shot's taps spent: the first reload loads 4 shots of 4 taps.
  g_pGameLogic->m_iWeaponCharge = 0;
  // An empty weapon gets 4 shots, and the spent one is not added to them: 4 shots of 4 taps make a
  // charge of 16.
  tap(g_pGameMenu->m_pBulletButton);
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 4);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 16);
  EXPECT_EQ(bulletsShown(), 4);
  tap(g_pGameMenu->m_pBulletButton);
  tap(g_pGameMenu->m_pBulletButton);
  EXPECT_EQ(labelText(g_pGameMenu, "num_AtlasLabel"), "0");
  // With shots still loaded, a reload adds 3: the count goes 4, 7, 10 and the charge grows by 3 *
  // 4 = 12 each time.
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 16 + 12 + 12);
  tap(g_pGameMenu->m_pBulletButton); // no reload left in this stage
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 10);
  // Loaded from the save again: 7 less the three reloads leaves 4, so the fourth tap cost nothing.
  data.LoadOtherDataToSql();
  EXPECT_EQ(data.m_iPr01, 4);
}

TEST_F(GameMenuTest, NetworkedModeTakesTheWeaponAndBulletsFromTheStateString) {
  // In mode 1 the weapon and bullets come from the state string. The string is loaded, edited in
  // memory and then stored with UpDataStrData, all before open() reads it.
  m_iConOrLockMode = 1;
  data.LoadDataStrData();
  data.WriteStrData(data.m_strData, "W:", "1012000"); // weapons 1, 3 and 4 owned, 4 equipped
  data.WriteStrData(data.m_strData, "B:", "2");
  data.UpDataStrData(data.m_strData);
  open();
  EXPECT_EQ(g_pGameMenu->m_iWeapon, 4);
  EXPECT_EQ(g_pGameLogic->m_iWeaponID, 4);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 4);
  EXPECT_EQ(labelText(g_pGameMenu, "num_AtlasLabel"), "2");
  tap(g_pGameMenu->m_pBulletButton);
  data.LoadCommonQuestOnLine("B");
  EXPECT_EQ(data.m_iCommonQuest, 1);
  // The first shot is unspent here, so the reload adds 3 to it: 1 + 3 = 4. The stock falls from 2
  // to 1.
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 4);
}

TEST_F(GameMenuTest, NoReloadWithoutStock) {
  open();
  EXPECT_EQ(labelText(g_pGameMenu, "num_AtlasLabel"), "0");
  tap(g_pGameMenu->m_pBulletButton);
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 1);
}

TEST_F(GameMenuTest, MovementsFollowTheCharacterAndTheWeaponFamily) {
  // The character index counts from 0 while the armature names count from 1, so 0 is CH01. Weapons
  // from 5 up use the movements with the smg_ prefix. A null bone means the row checks no display
  // index.
  struct Case {
    int people, weapon;
    const char *aim, *die, *bone;
    int display;
  };
  for (Case c :
       {Case{0, 1, "attack2", "die", "partA2", 7}, Case{0, 4, "attack2", "die", "partA2", 8},
        Case{0, 6, "smg_attack2", "smg_die", nullptr, 0}, Case{1, 3, "attack2", "die", "partA2", 2},
        Case{1, 7, "smg_attack2", "smg_die", "partA_1", 14}, Case{2, 2, "attack2", "die", nullptr, 0},
        Case{2, 5, "smg_attack2", "smg_die", "partA2", 6}}) {
    SCOPED_TRACE(testing::Message() << "character " << c.people + 1 << ", weapon " << c.weapon);
    gCurrStepMessage.iPeople = c.people;
    equip(c.weapon);
    open();
    EXPECT_EQ(g_pGameMenu->m_pPeople->getName(), "people");
    EXPECT_EQ(g_pGameMenu->m_pPeople->getArmatureData().name, "CH0" + std::to_string(c.people + 1));
    EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(),
              c.weapon >= 5 ? "smg_wait" : "wait");
    ASSERT_TRUE(aim());
    EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(), c.aim);
    EXPECT_TRUE(g_pGameMenu->PlayDefeat(c.weapon));
    EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(), c.die);
    if (c.bone) {
      EXPECT_EQ(g_pGameMenu->m_pPeople->getBone(c.bone)->getDisplayIndex(), c.display);
    }
    // After the defeat the character's panel no longer takes touches, so a tap cannot start an aim
    // over it.
    EXPECT_FALSE(isPlayerMoving);
    EXPECT_FALSE(g_pGameMenu->m_pPeoplePanel->isTouchEnabled());
    stage->removeFromParent();
  }
}

TEST_F(GameMenuTest, EmptyWeaponRestsInsteadOfAiming) {
  equip(5);
  open();
  // Shots and taps are both emptied, as the menu and the board keep them separately. The tap then
  // plays the resting movement, and the state stays kLowering until that has run out.
  g_pGameMenu->m_iLoadedBullet = 0;
  g_pGameLogic->m_iWeaponCharge = 0;
  tap(g_pGameMenu->m_pPeoplePanel);
  EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(), "smg_Relax_2");
  EXPECT_EQ(g_pGameMenu->m_pPeople->getBone("partA")->getDisplayIndex(), -1);
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kLowering);
  settle();
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kIdle);
}

TEST_F(GameMenuTest, GoalPanelShowsWhatIsLeftAfterEachRemoval) {
  gCurrStepMessage.iTaskType1 = 0; // gems of colour 1
  gCurrStepMessage.iTaskNum1 = 10;
  gCurrStepMessage.iTaskType2 = 20;
  // A negative number is a limit, not a target: with -4 the fourth one loses the stage.
  gCurrStepMessage.iTaskNum2 = -4;
  open();
  // The last argument picks the goal's row on the panel. Before anything is removed the limit is
  // shown with its minus sign and in red.
  g_pGameMenu->GetStepTaskGameMenu(0, 10, nullptr, 1);
  g_pGameMenu->GetStepTaskGameMenu(20, -4, nullptr, 2);
  tv::Node *panel = tv::ui::seekWidgetByTag(g_pGameLogic, 192);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(labelText(panel, "goal1_AtlasLabel"), "10");
  EXPECT_EQ(labelText(panel, "goal2_AtlasLabel"), "-4");
  EXPECT_EQ(tv::ui::seekWidgetByName(panel, "goal2_AtlasLabel")->getColor(), (tv::Color3B{255, 0, 0}));
  EXPECT_FALSE(tv::ui::seekWidgetByTag(panel, 319)->isVisible()) << "no third goal";

  // Three gems of colour 1 in a line: the panel counts them off.
  setGrid(gridWith({{0, 0, "1"}, {1, 0, "1"}, {2, 1, "1"}}));
  // The swap brings the 1 at (2, 1) down beside those at (0, 0) and (1, 0) and completes a line of
  // three.
  g_pGameLogic->ExchangeGem(at(2, 1), at(2, 0), 0.2f, 0.2f);
  step(1.0f);
  EXPECT_EQ(g_pGameLogic->m_iTaskCount1, 3);
  // 10 - 3 = 7 are left to collect. The limit now shows how many may still go, 4 - 0 = 4, without
  // the sign.
  EXPECT_EQ(labelText(panel, "goal1_AtlasLabel"), "7");
  EXPECT_EQ(labelText(panel, "goal2_AtlasLabel"), "4");
  EXPECT_FALSE(g_pGameLogic->m_bStageOver);

  // Four stones break the limit: the stage is lost even with the colour goal met.
  g_pGameLogic->m_iTaskCount1 = 10;
  g_pGameLogic->m_iTaskCount2 = 4;
  g_pGameMenu->UpDateTask();
  EXPECT_EQ(labelText(panel, "goal1_AtlasLabel"), "0");
  EXPECT_EQ(labelText(panel, "goal2_AtlasLabel"), "0");
  // kTimeLost also stands for a loss by a broken limit, not only for time running out.
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kTimeLost);
  EXPECT_FALSE(isCleaRance);
}

TEST_F(GameMenuTest, GoalsMetWinTheStage) {
  gCurrStepMessage.iTaskType1 = 2;
  gCurrStepMessage.iTaskNum1 = 3;
  open();
  // The counter is set by hand and UpDateTask judges it at once: no frame is stepped before the
  // win, the clearance and the stage's end are checked.
  g_pGameLogic->m_iTaskCount1 = 3;
  g_pGameMenu->UpDateTask();
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kGoalsWon);
  EXPECT_TRUE(g_pGameMenu->IsPlaying({"win"}));
  EXPECT_TRUE(isCleaRance);
  EXPECT_TRUE(g_pGameLogic->m_bStageOver);
}

TEST_F(GameMenuTest, PauseWaitsForPlayToStart) {
  // open(false) leaves the stage before play has begun, so the first tap on pause must do nothing.
  // The direct call to CountdownAnimation then starts play, and the same button works.
  open(false);
  tv::Node *pause = tv::ui::seekWidgetByTag(g_pGameMenu, 1310);
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->getName(), "pause_Button");
  tap(pause);
  EXPECT_FALSE(isPuase);
  g_pGameLogic->CountdownAnimation(nullptr, {});
  tap(pause);
  EXPECT_TRUE(isPuase);
  EXPECT_NE(stage->getChildByTag(kPauseScreen), nullptr) << "the pause layer";
  // Paused, the character and the reload button keep still.
  tap(g_pGameMenu->m_pPeoplePanel);
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kIdle);
}

} // namespace
