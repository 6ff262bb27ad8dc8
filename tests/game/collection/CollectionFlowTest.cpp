// From the shop to the stage: what is bought is owned, what is equipped is what the stage's
// character holds and fires.
#include <gtest/gtest.h>

#include "engine/anim/Bone.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/collection/StoreZero.h"
#include "game/collection/Storetwo.h"
#include "game/collection/Weapon.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/stage/GameMenu.h"
#include "game/stage/TotalLayer.h"
#include "tests/game/progress/OpenStage.h"
#include "tests/support/ScreenTest.h"

namespace {

using TouchType = tv::ui::Widget::TouchEventType;
constexpr int kShopWeapon3 = 4, kShopPr01 = 0; // shop items

class CollectionFlow : public tv::test::ScreenTest {
protected:
  void buy(int item, int plusPresses) {
    g_pstore->selectCallback(tv::ui::seekWidgetByTag(g_pstore->m_pRoot, kShopItems[item].tag),
                             TouchType::Ended);
    tap("Buy_Button");
    ASSERT_TRUE(g_psotretwo);
    for (int i = 0; i < plusPresses; ++i)
      tap(tv::ui::seekWidgetByTag(g_psotretwo->m_pRoot, 1769));
    tap(tv::ui::seekWidgetByTag(g_psotretwo->m_pRoot, 1558));
  }
};

TEST_F(CollectionFlow, AWeaponBoughtAndEquippedIsHeldAndFiredInTheNextStage) {
  m_iConOrLockMode = 1; // the shop sells on the state string
  data.m_iGold = 1000;
  data.UpDataGoldOnline("G");

  SceneSwitch::GameSwitchScene(kShopScreen);
  frame();
  buy(kShopWeapon3, 0);
  buy(kShopPr01, 2);
  data.LoadGoldOnline("G");
  EXPECT_EQ(data.m_iGold, 1000 - 500 - 15);
  data.LoadCommonQuestOnLine("B");
  EXPECT_EQ(data.m_iCommonQuest, 3);

  tap(tv::ui::seekWidgetByTag(g_pstore->m_pRoot, 81)); // close: to the map
  ASSERT_TRUE(scene->getChildByTag(kMapScreen));
  // The networked map waits for the service's clock, which this test has none of: on to
  // the equip page as its button goes.
  SceneSwitch::GameLeaveScene(kMapScreen);
  SceneSwitch::GameSwitchScene(kWeaponScreen);
  ASSERT_TRUE(g_pWeapon);
  tap(g_pWeapon->m_pEquipPanel[2]);
  EXPECT_EQ(g_pWeapon->GetCurWeapon(), 3);
  tap("quit_Button");
  ASSERT_TRUE(scene->getChildByTag(kMapScreen));

  SceneSwitch::GameLeaveScene(kMapScreen);
  std::string error;
  ASSERT_TRUE(openStage(1, 1, 1, error)) << error;
  frame();
  EXPECT_EQ(g_pGameLogic->m_iWeaponID, 3);
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 3); // weapon 3: three taps a loaded shot
  ASSERT_TRUE(g_pGameMenu->m_pPeople);
  EXPECT_EQ(g_pGameMenu->m_pPeople->getBone("partA")->getDisplayIndex(), 3);

  tap(g_pGameMenu->m_pPeoplePanel); // aim
  step(2);
  GemClass *target = GameLogic::GemAt(3, 3);
  tv::Vec2 at = g_pGameLogic->convertToWorldSpace(target->m_vHomePos);
  tv::Director::shared().getEventDispatcher().queueTouchBegan(0, at);
  frame();
  EXPECT_EQ(g_pGameLogic->m_iWeaponCharge, 2);
  tv::Director::shared().getEventDispatcher().queueTouchEnded(0, at);
  frame();
}

} // namespace
