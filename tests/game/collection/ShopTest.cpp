/*
 * Buys through the shop and its quantity dialog, then reads gold, stamina, pr01 and weapons back
 * from the state string. A test stores the starting amounts first and then calls dialogFor(),
 * which opens the shop, selects an item and taps the buy button; press() works the dialog from
 * there. In the dialog, tag 1769 is plus, 1558 confirms the purchase and 1596 is the total price.
 * The shop and the dialog are reached through the globals g_pstore and g_psotretwo, so the helpers
 * need those screens open.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/collection/StoreZero.h"
#include "game/collection/Storetwo.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/save/CareerData.h"
#include "tests/support/ScreenTest.h"

namespace {

using TouchType = tv::ui::Widget::TouchEventType;
// The values index kShopItems, so their order has to match that table.
enum Item { kPr01, kStamina, kWeapon1, kWeapon2, kWeapon3, kWeapon4 };

// The shop works on the state string only: the networked mode.
class ShopTest : public tv::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    m_iConOrLockMode = 1;
    ID_for_Buy11 = 0;
    // Starts the career's count of gold spent at zero, so a test can expect the exact price of its
    // own purchase.
    careerdata[kCareerMoney] = 0;
  }

  void setGold(int gold) {
    data.m_iGold = gold;
    data.UpDataGoldOnline("G");
  }
  // Loads before returning, so the result is the stored amount and not what setGold() last left in
  // the field.
  int gold() {
    data.LoadGoldOnline("G");
    return data.m_iGold;
  }
  void setStamina(int hp) {
    data.m_iHpOnLine = hp;
    data.UpDateHpOnLineData(false);
  }
  void setPr01(int count) {
    data.m_iCommonQuest = count;
    data.UpDataCommonQuestOnLine("B");
  }
  // Weapons count from 1 here and from 0 in the state string. The digit is 0 for a weapon not
  // owned, 1 for owned and 2 for owned and equipped.
  int weaponDigit(int k) {
    data.LoadWeaponOnline(k - 1);
    return data.GetWeaponOnLine();
  }
  // A missing widget and one that is no TextAtlas both end as a null cast, giving "(none)" so that
  // the comparison fails without a crash.
  std::string label(tv::Node *root, int tag) {
    auto *atlas = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(root, tag));
    return atlas ? atlas->getString() : "(none)";
  }

  // Opens the shop, selects an item and opens its quantity dialog with the buy button.
  Storetwo *dialogFor(int item) {
    SceneSwitch::GameSwitchScene(kShopScreen);
    frame();
    // ASSERT_TRUE returns without a value and cannot be used in a function that returns a pointer,
    // hence the EXPECT followed by a null return.
    EXPECT_TRUE(g_pstore);
    if (!g_pstore)
      return nullptr;
    g_pstore->selectCallback(tv::ui::seekWidgetByTag(g_pstore->m_pRoot, kShopItems[item].tag),
                             TouchType::Ended);
    tap("Buy_Button");
    return g_psotretwo;
  }
  void press(int tag, int times) {
    for (int i = 0; i < times; ++i)
      tap(tv::ui::seekWidgetByTag(g_psotretwo->m_pRoot, tag));
  }
};

TEST_F(ShopTest, AWeaponBoughtWithEnoughGoldIsOwnedAndTheShopShowsItSoldOut) {
  setGold(700);
  ASSERT_TRUE(dialogFor(kWeapon3));
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 1);
  EXPECT_EQ(label(g_psotretwo->m_pRoot, 1596), "500");
  press(1558, 1);
  EXPECT_EQ(gold(), 200);
  EXPECT_EQ(weaponDigit(3), 1);
  EXPECT_EQ(careerdata[kCareerMoney], 500); // the career counts the gold spent
  EXPECT_FALSE(scene->getChildByTag(kShopQuantityScreen));
  ASSERT_TRUE(g_pstore);
  EXPECT_EQ(label(g_pstore->m_pRoot, 92), "200");
  // Entry names count from 1, so kWeapon3, with index 4, is shopItem5.
  tv::ui::Widget *entry = tv::ui::seekWidgetByName(g_pstore->m_pRoot, "shopItem5_Button");
  EXPECT_TRUE(tv::ui::seekWidgetByName(entry, "saleOut_Image")->isVisible());
  EXPECT_FALSE(tv::ui::seekWidgetByName(g_pstore->m_pRoot, "Buy_Button")->isTouchEnabled());
}

// The low-gold picture, on the root scene above the shop and its dialog.
bool lowGoldShown(tv::Node *scene) {
  // The picture counts as shown only while the dialog is still open and lies below it in z order.
  tv::Node *notice = scene->getChildByName("notice");
  tv::Node *dialog = scene->getChildByTag(kShopQuantityScreen);
  return notice && notice->isVisible() && dialog && notice->getLocalZOrder() > dialog->getLocalZOrder();
}

TEST_F(ShopTest, TooLittleGoldBuysNothingAndSaysSo) {
  // One gold short of the price of 500.
  setGold(499);
  ASSERT_TRUE(dialogFor(kWeapon3));
  EXPECT_FALSE(lowGoldShown(scene));
  press(1558, 1);
  EXPECT_EQ(gold(), 499);
  EXPECT_EQ(weaponDigit(3), 0);
  EXPECT_TRUE(scene->getChildByTag(kShopQuantityScreen)); // the dialog stays
  EXPECT_TRUE(lowGoldShown(scene));
}

TEST_F(ShopTest, GoldForNotEvenOneSaysSoWhenTheQuantityWasCutToNone) {
  setGold(4);
  ASSERT_TRUE(dialogFor(kPr01));
  press(1769, 1); // plus: 4 gold pays for no pr01 at 5
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 0);
  press(1558, 1);
  EXPECT_EQ(gold(), 4);
  EXPECT_TRUE(lowGoldShown(scene));
}

TEST_F(ShopTest, TheQuantityStaysWithinTheGoldAndTheMissingStamina) {
  struct Case {
    int gold, stamina, presses;
    int quantity;
    const char *total;
  };
  // The quantity starts at 1 and ends as the smallest of 1 + presses, gold / 10 and 5 - stamina.
  // The first case gives min(4, 4, 5) = 4, the second min(6, 100, 2) = 2, the third min(10, 100,
  // 5) = 5, and full stamina leaves 0.
  for (Case c : {Case{40, 0, 3, 4, "40"}, Case{1000, 3, 5, 2, "20"}, Case{1000, 0, 9, 5, "50"},
                 Case{1000, 5, 2, 0, "0"}}) {
    setGold(c.gold);
    setStamina(c.stamina);
    ASSERT_TRUE(dialogFor(kStamina));
    press(1769, c.presses);
    EXPECT_EQ(g_psotretwo->m_iBuyNum, c.quantity) << c.gold << " gold, " << c.stamina << " stamina";
    EXPECT_EQ(label(g_psotretwo->m_pRoot, 1596), c.total);
    // Both screens are left so that the next case opens them anew with its own gold and stamina.
    SceneSwitch::GameLeaveScene(kShopQuantityScreen);
    SceneSwitch::GameLeaveScene(kShopScreen);
    frame();
  }
}

TEST_F(ShopTest, StaminaBoughtStopsAtFive) {
  setGold(100);
  setStamina(3);
  ASSERT_TRUE(dialogFor(kStamina));
  press(1769, 3);
  // Stamina 3 leaves room for two, so three presses stop at 2; they cost 20 of the 100 gold.
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 2);
  press(1558, 1);
  EXPECT_EQ(gold(), 80);
  data.LoadHPOnLine();
  EXPECT_EQ(data.m_iHpOnLine, 5);
}

TEST_F(ShopTest, Pr01StopsAtNinetyNine) {
  setGold(10);
  setPr01(97);
  ASSERT_TRUE(dialogFor(kPr01));
  press(1769, 4);
  // The 10 gold pays for two at 5 each, and 97 also leaves room for two below 99.
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 2);
  press(1558, 1);
  EXPECT_EQ(gold(), 0);
  data.LoadCommonQuestOnLine("B");
  EXPECT_EQ(data.m_iCommonQuest, 99);
}

TEST_F(ShopTest, HoldingPlusRepeatsAfterAPause) {
  // Enough for 200 pr01 at 5 each, so gold does not cut the count while plus is held.
  setGold(1000);
  ASSERT_TRUE(dialogFor(kPr01));
  tv::ui::Widget *plus = tv::ui::seekWidgetByTag(g_psotretwo->m_pRoot, 1769);
  tv::Vec2 at =
      plus->convertToWorldSpace({plus->getContentSize().width / 2, plus->getContentSize().height / 2});
  tv::Director::shared().getEventDispatcher().queueTouchBegan(0, at);
  frame();
  // The touch itself adds one to the starting 1, before any repeat.
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 2);
  step(0.9f);
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 2);
  step(1.1f);
  // About eleven repeats come in the second step. The tolerance of one allows for where the
  // repeats fall between frames.
  EXPECT_NEAR(g_psotretwo->m_iBuyNum, 13, 1);
  tv::Director::shared().getEventDispatcher().queueTouchEnded(0, at);
  frame();
  int held = g_psotretwo->m_iBuyNum;
  step(1);
  EXPECT_EQ(g_psotretwo->m_iBuyNum, held);
}

TEST_F(ShopTest, AnOwnedWeaponCannotBeBoughtAgainAndWeaponOneIsNotForSale) {
  setGold(5000);
  ASSERT_TRUE(dialogFor(kWeapon1));
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 0);
  press(1558, 1);
  EXPECT_EQ(gold(), 5000);
  // The quantity is 0 here as in the test with 4 gold, but the notice must depend on the gold and
  // not on the quantity alone.
  EXPECT_FALSE(lowGoldShown(scene)) << "the gold is not what is short";
  SceneSwitch::GameLeaveScene(kShopQuantityScreen);
  SceneSwitch::GameLeaveScene(kShopScreen);
  frame();
  data.UpDataWeaponOnline(3, 2); // weapon 4 owned and equipped
  ASSERT_TRUE(dialogFor(kWeapon4));
  EXPECT_EQ(g_psotretwo->m_iBuyNum, 0);
  press(1558, 1);
  EXPECT_EQ(gold(), 5000);
  // Still 2: writing a plain 1 for a new purchase would take the weapon out of the player's hands.
  EXPECT_EQ(weaponDigit(4), 2);
}

TEST_F(ShopTest, ClosingTheShopGoesToTheMap) {
  SceneSwitch::GameSwitchScene(kShopScreen);
  frame();
  tap(tv::ui::seekWidgetByTag(g_pstore->m_pRoot, 81));
  EXPECT_FALSE(scene->getChildByTag(kShopScreen));
  EXPECT_TRUE(scene->getChildByTag(kMapScreen));
}

} // namespace
