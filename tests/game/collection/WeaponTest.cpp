/*
 * Checks which weapons the equip page shows as locked, owned and equipped, and what a tap saves.
 * The local mode reads ownership from the weapon columns of Otherdata and the equipped weapon from
 * typeWeapon, while the networked mode keeps both in the digits of the state string. In either
 * mode m_iWeaponCode has seven digits with weapon 1 on the left. The save or the digits are set
 * before open(), and a test that tries several saves leaves the screen between them.
 */
#include "game/collection/Weapon.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Bone.h"
#include "engine/ui/UIHelper.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/MyMap.h"
#include "tests/support/ScreenTest.h"

namespace {

class WeaponTest : public tv::test::ScreenTest {
protected:
  Weapon *open() {
    SceneSwitch::GameSwitchScene(kWeaponScreen);
    frame();
    return g_pWeapon;
  }

  // Weapons count from 1 in these helpers and from 0 in the page's arrays.
  tv::ui::Widget *panel(int k) { return g_pWeapon->m_pEquipPanel[k - 1]; }
  bool locked(int k) { return tv::ui::seekWidgetByName(panel(k), "lock_Panel")->isVisible(); }
  bool selected(int k) { return g_pWeapon->m_vCheckBox[k - 1]->isSelected(); }
  int savedWeapon() {
    data.LoadPeopleToSql();
    return data.m_iTypeWeapon;
  }
  std::string weaponDigits() {
    std::string digits;
    for (int i = 0; i < Weapon::kWeapons; ++i) {
      data.LoadWeaponOnline(i);
      digits += std::to_string(data.GetWeaponOnLine());
    }
    return digits;
  }
  // Needs a character for each of the kWeapons weapons, weapon 1 first, as the loop reads that
  // many.
  void setWeaponDigits(const std::string &digits) {
    for (int i = 0; i < Weapon::kWeapons; ++i)
      data.UpDataWeaponOnline(i, digits[i] - '0');
  }
  void expectPose(const char *movement, int display) {
    // The first character has to exist, while later entries may be null and are skipped. The
    // display index of the bone partA equals the weapon number.
    ASSERT_TRUE(g_pWeapon->m_pPeople[0]);
    for (tv::Armature *people : g_pWeapon->m_pPeople) {
      if (!people)
        continue;
      EXPECT_EQ(people->getAnimation()->getCurrentMovementID(), movement);
      EXPECT_EQ(people->getBone("partA")->getDisplayIndex(), display);
    }
  }
};

TEST_F(WeaponTest, ANewLocalSaveOwnsAndHoldsWeaponOneOnly) {
  ASSERT_TRUE(open());
  EXPECT_EQ(g_pWeapon->m_iWeaponCode, 1000000);
  EXPECT_EQ(g_pWeapon->GetCurWeapon(), 1);
  EXPECT_TRUE(selected(1));
  for (int k = 2; k <= 7; ++k) {
    EXPECT_TRUE(locked(k)) << k;
    EXPECT_FALSE(selected(k)) << k;
  }
  expectPose("wait", 1);
}

TEST_F(WeaponTest, AnOwnedSubmachineGunIsShownEquippedInItsStance) {
  sql("update Otherdata set weapon05 = 1");
  sql("update Weapon set typeWeapon = 5");
  ASSERT_TRUE(open());
  // The fifth digit is weapon 5. In the local mode it is 1 for owned even though the weapon is
  // equipped.
  EXPECT_EQ(g_pWeapon->m_iWeaponCode, 1000100);
  EXPECT_FALSE(locked(5));
  EXPECT_TRUE(locked(4));
  EXPECT_TRUE(selected(5));
  EXPECT_FALSE(selected(1));
  expectPose("smg_wait", 5);
}

TEST_F(WeaponTest, TappingAnOwnedWeaponEquipsAndSavesItAndALockedOneTakesNothing) {
  sql("update Otherdata set weapon03 = 1");
  ASSERT_TRUE(open());
  // The locked weapon is tapped first, while weapon 1 is still held, so a wrong change would show
  // both on the page and in the save.
  tap(panel(4));
  EXPECT_EQ(g_pWeapon->GetCurWeapon(), 1);
  EXPECT_EQ(savedWeapon(), 1);
  tap(panel(3));
  EXPECT_EQ(g_pWeapon->GetCurWeapon(), 3);
  EXPECT_TRUE(selected(3));
  EXPECT_FALSE(selected(1));
  EXPECT_EQ(savedWeapon(), 3);
  expectPose("wait", 3);
}

TEST_F(WeaponTest, AnEquippedWeaponTheSaveCannotHaveReadsAsWeaponOne) {
  // 9, 0 and -3 lie outside the weapons 1 to 7.
  for (int type : {9, 0, -3, 6}) { // 6 is a known weapon the player does not own
    sql("update Weapon set typeWeapon = " + std::to_string(type));
    ASSERT_TRUE(open()) << type;
    EXPECT_EQ(g_pWeapon->GetCurWeapon(), 1) << type;
    EXPECT_TRUE(selected(1)) << type;
    SceneSwitch::GameLeaveScene(kWeaponScreen);
    frame();
  }
}

TEST_F(WeaponTest, NetworkedOwnershipAndTheEquippedWeaponLiveInTheStateString) {
  m_iConOrLockMode = 1;
  // Weapons 1 and 3 are owned, and weapon 4 is owned and equipped, marked by its 2.
  setWeaponDigits("1012000");
  ASSERT_TRUE(open());
  EXPECT_EQ(g_pWeapon->m_iWeaponCode, 1012000);
  EXPECT_EQ(g_pWeapon->GetCurWeapon(), 4);
  EXPECT_FALSE(locked(3));
  EXPECT_FALSE(locked(4));
  EXPECT_TRUE(locked(2));
  tap(panel(3));
  // Equipping moves the 2: weapon 4 falls back to 1, still owned, and weapon 3 rises to 2.
  EXPECT_EQ(weaponDigits(), "1021000");
}

TEST_F(WeaponTest, NetworkedWithNothingEquippedShowsWeaponOne) {
  m_iConOrLockMode = 1;
  setWeaponDigits("0000000");
  ASSERT_TRUE(open());
  // With no digit set, weapon 1 is taken as owned and equipped, so the player is never without
  // one.
  EXPECT_EQ(g_pWeapon->m_iWeaponCode, 2000000);
  EXPECT_EQ(g_pWeapon->GetCurWeapon(), 1);
  for (int k = 2; k <= 7; ++k)
    EXPECT_TRUE(locked(k)) << k;
}

TEST_F(WeaponTest, TheCharacterCodeDecidesTheCharacterPages) {
  struct Case {
    int code, pages, allowed;
  };
  // In these cases the allowed count equals the number of non-zero digits: 211 gives 3 and 210
  // gives 2. The page view can hold more pages than are allowed, as 210 shows with 3 against 2.
  for (Case c : {Case{211, 3, 3}, Case{200, 1, 1}, Case{120, 2, 2}, Case{210, 3, 2}}) {
    sql("update Weapon set lockPeople = " + std::to_string(c.code));
    ASSERT_TRUE(open());
    EXPECT_EQ(g_pWeapon->m_pPeoplePageView->getPageCount(), c.pages) << c.code;
    EXPECT_EQ(g_pWeapon->m_pPeoplePageView->getCurrentPageIndex(), 0) << c.code;
    EXPECT_EQ(Weapon::PeoplePageCount(c.code), c.allowed) << c.code;
    SceneSwitch::GameLeaveScene(kWeaponScreen);
    frame();
  }
}

TEST_F(WeaponTest, BackGoesToTheWorldMap) {
  ASSERT_TRUE(open());
  tap("quit_Button");
  EXPECT_FALSE(scene->getChildByTag(kWeaponScreen));
  EXPECT_TRUE(scene->getChildByTag(kMapScreen));
}

} // namespace
