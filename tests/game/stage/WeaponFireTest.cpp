/*
 * Shoots the stage weapon at boards with known contents and checks what a shot spends, clears,
 * scores and plays. A test that needs another weapon or save value sets it with equip or sql
 * before open, because the charge is read from the stage as soon as it is open. After that it lays
 * a grid, raises the weapon with aim and shoots with fire or tapCell. The weapon's state is shared
 * between g_pGameLogic, which holds charge and readiness, and g_pGameMenu, which holds the loaded
 * bullet and the character's pose.
 */
#include <gtest/gtest.h>

#include "tests/game/stage/StageFixture.h"

namespace {

using WeaponFireTest = StageTest;

TEST_F(WeaponFireTest, TheGateWantsTheWeaponAimedAndReady) {
  open();
  setGrid(gridWith({}));
  int kind = at(3, 3)->m_iType;
  tapCell(3, 3); // the character is not aiming: an ordinary touch
  EXPECT_EQ(at(3, 3)->m_iType, kind);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 1);

  // The same tap on the same cell is now a shot, because aiming is the one thing that changed.
  ASSERT_TRUE(aim());
  tapCell(3, 3);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 0);
  EXPECT_FALSE(g_pGameLogic->m_bWeaponReady);
  EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(), "attack3");
  EXPECT_EQ(g_pGameLogic->m_iStageScore, 100) << "one cell shot and counted";
  EXPECT_FALSE(fire(3, 3)) << "spent and not ready: an ordinary touch again";
}

TEST_F(WeaponFireTest, ProofTargetsCostNothingAndPlayTheInvalidSound) {
  // Zero does not mute here: the test expects to hear the effect with the switch at 0.
  isSoundOpen = 0;
  open();
  setGrid(gridWith({{1, 1, "15"}, {2, 2, "20"}, {3, 3, "21"}, {4, 4, "23"}, {5, 5, "27"}}));
  ASSERT_TRUE(aim());
  for (auto [col, row] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}) {
    int kind = at(col, row)->m_iType;
    // Cleared for each target, since effects() is compared as a whole list and would otherwise
    // still hold the previous sound.
    audio->clear();
    // True means the touch was taken as a shot, not that anything was hit: the cell, the charge
    // and the readiness all stay as they were.
    EXPECT_TRUE(fire(col, row));
    EXPECT_EQ(at(col, row)->m_iType, kind);
    EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 1);
    EXPECT_TRUE(g_pGameLogic->m_bWeaponReady);
    EXPECT_EQ(effects(), std::vector<std::string>{"sound/effect/SE_Invalid.mp3"}) << kind;
  }
}

TEST_F(WeaponFireTest, AFourStarRefusesTheShotAndGoesOffAsAnyTouchSetsItOff) {
  isSoundOpen = 0;
  open();
  setGrid(gridWith({{3, 3, "13"}}));
  ASSERT_TRUE(aim());
  tapCell(3, 3);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 1);
  EXPECT_TRUE(g_pGameLogic->m_bWeaponReady);
  // Just the first sound is compared, as the blast may add its own behind it.
  EXPECT_EQ(effects().front(), "sound/effect/SE_Invalid.mp3");
  step(3.0f);
  EXPECT_EQ(g_pGameLogic->GetStonesNum(13), 0) << "the four-star went off";
  EXPECT_GT(g_pGameLogic->m_iStageScore, 0);
}

TEST_F(WeaponFireTest, NoWeaponEquippedNeverFires) {
  equip(0);
  open();
  setGrid(gridWith({}));
  EXPECT_EQ(g_pGameLogic->m_iWeaponID, 0);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 0);
  // The result is left unchecked on purpose: whatever aim reports without a weapon, the shot after
  // it must be refused.
  aim();
  EXPECT_FALSE(fire(2, 2));
  EXPECT_NE(at(2, 2)->m_iType, -1);
}

TEST_F(WeaponFireTest, WeaponThreeGivesThreeTapsThenLowersUntilAReload) {
  // Set before open. With pr01 at 2 weapon 3 starts with a charge of 3; in the weapon 6 test
  // further down, pr01 at 1 goes with a charge of 2.
  sql("update Otherdata set pr01 = 2");
  equip(3);
  open();
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 3);
  ASSERT_TRUE(aim());
  for (int shot = 0; shot < 3; ++shot) {
    // A new full grid for each shot, so that an empty cell afterwards can only come from this
    // shot.
    setGrid(gridWith({}));
    ASSERT_TRUE(ready()) << "shot " << shot;
    EXPECT_TRUE(fire(shot, 0));
    EXPECT_EQ(at(shot, 0)->m_iType, -1) << "shot " << shot;
    // Shot 0 leaves 2, shot 1 leaves 1 and shot 2 leaves 0.
    EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 2 - shot);
    // The burst has to end before the next round, which asserts that the weapon is ready again.
    settle();
  }
  // The third shot used the loaded one up: the weapon goes down.
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 0);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 0);
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kIdle);
  EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(), "wait");

  tap(g_pGameMenu->m_pBulletButton);
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 3);
  // Three loaded bullets of three taps each make 9, and the shot below takes it to 8.
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 9);
  ASSERT_TRUE(aim());
  setGrid(gridWith({}));
  EXPECT_TRUE(fire(6, 6));
  EXPECT_EQ(at(6, 6)->m_iType, -1);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 8);
}

TEST_F(WeaponFireTest, WeaponSevenSweepsTheColumnAndSparesWhatIsProof) {
  equip(7);
  open();
  setGrid(gridWith({{4, 1, "13"}, {4, 3, "20"}, {4, 5, "24"}}));
  ASSERT_TRUE(aim());
  EXPECT_TRUE(fire(4, 2));
  EXPECT_EQ(g_pGameMenu->m_pPeople->getAnimation()->getCurrentMovementID(), "smg_attack3");
  for (int row = 0; row < 7; ++row) {
    // Rows 1, 3 and 5 keep their kinds, and -1 marks a cell the shot emptied. The four emptied
    // cells at 100 each give the score of 400 below.
    int expected = row == 1 ? 13 : row == 3 ? 20 : row == 5 ? 24 : -1;
    EXPECT_EQ(at(4, row)->m_iType, expected) << "row " << row;
  }
  EXPECT_NE(at(3, 2)->m_iType, -1) << "other columns stay";
  EXPECT_EQ(g_pGameLogic->m_iStageScore, 400);
  // The emptied cells must be checked before this, because the three seconds let the column
  // refill.
  step(3.0f);
  for (int row = 0; row < 7; ++row)
    EXPECT_NE(at(4, row)->m_iType, -1) << "refilled, row " << row;
  // One shot of weapon 7 is one tap: the gun goes down after its burst.
  EXPECT_EQ(g_pGameMenu->m_iLoadedBullet, 0);
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kIdle);
}

TEST_F(WeaponFireTest, GunRowBreaksAChainAndKeepsItsGem) {
  sql("update Otherdata set pr01 = 1");
  equip(5);
  open();
  // The suffix c chains the gem, so this is a gem of kind 3 under a chain.
  setGrid(gridWith({{2, 3, "3c"}}));
  ASSERT_TRUE(aim());
  EXPECT_TRUE(fire(0, 3));
  for (int col = 0; col < 7; ++col) {
    if (col == 2) {
      EXPECT_EQ(at(col, 3)->m_iType, 3);
      EXPECT_FALSE(at(col, 3)->m_bChain);
      // Asserted rather than expected, since the next line goes through the pointer.
      ASSERT_NE(at(col, 3)->m_pGemSprite.get(), nullptr);
      EXPECT_FLOAT_EQ(at(col, 3)->m_pGemSprite->getScale(), 1.0f) << "the kept gem does not shrink";
    } else {
      EXPECT_EQ(at(col, 3)->m_iType, -1) << "col " << col;
    }
  }
}

TEST_F(WeaponFireTest, GunReadiesAgainAfterItsBurst) {
  sql("update Otherdata set pr01 = 1");
  equip(6);
  open();
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 2);
  ASSERT_TRUE(aim());
  setGrid(gridWith({}));
  EXPECT_TRUE(fire(0, 0));
  EXPECT_FALSE(g_pGameLogic->m_bWeaponReady);
  // The weapon is not ready while its burst runs; settling is what brings the second tap within
  // reach.
  settle();
  EXPECT_TRUE(ready()) << "weapon 6 has a second tap";
  setGrid(gridWith({}));
  EXPECT_TRUE(fire(0, 6));
  // The touch was at column 0, so an empty column 3 shows that the shot runs along the row.
  EXPECT_EQ(at(3, 6)->m_iType, -1);
}

} // namespace
