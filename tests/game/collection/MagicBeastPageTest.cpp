/*
 * Drives the beast page with queued touches and checks the result in three places: the page's own
 * card and squad state, the shared squad table g_pMagicBeastMessage and the saved MagicBeast
 * table. A test first shapes the save with sql(), then calls open(), because the touch helpers
 * read positions from the live g_pMagicBeastPage. Cards, beasts and slots count from 0 here, while
 * ID in the table counts from 1, so card 4 is the row with ID 5. The attribute panel is a child of
 * the page and is reached by its screen tag.
 */
#include "game/collection/MagicBeastPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/res/Texture2D.h"
#include "game/collection/MagicBeastAttribute.h"
#include "game/collection/MagicBeastMessage.h"
#include "game/common/SceneSwitch.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestAssets.h"

namespace {

class MagicBeastPageTest : public tv::test::ScreenTest {
protected:
  // Gives null when the page did not come up, so callers wrap it in ASSERT_TRUE and stop before
  // any helper dereferences the global.
  MagicBeastPage *open() {
    SceneSwitch::GameSwitchScene(kBeastPageScreen);
    frame();
    return g_pMagicBeastPage;
  }
  // The number shown by digit sprites cut from the strip, one cell a digit.
  static std::string digits(const std::vector<tv::Sprite *> &shown) {
    // The strip stacks its digits downwards from 0, so the top edge of a sprite's cell divided by
    // the cell height is the digit. Cells starting at 4 and then 0 heights read as "40".
    std::string text;
    for (tv::Sprite *d : shown)
      text +=
          std::to_string(static_cast<int>(d->getTextureRect().origin.y) / MagicBeastAttribute::kDigitHeight);
    return text;
  }
  tv::Vec2 cardAt(int card) {
    // Picture positions are relative to the background, so the background, not the page, has to
    // convert them to the world coordinates that touches use.
    MagicBeastPage *page = g_pMagicBeastPage;
    return page->m_pBackground->convertToWorldSpace(page->m_pCardView[card].pPicture->getPosition());
  }
  tv::Vec2 slotAt(int slot) {
    return g_pMagicBeastPage->m_pBackground->convertToWorldSpace(MagicBeastPage::kSlotPositions[slot]);
  }
  // The hold passes with the finger still at the start point, before any movement. Its length
  // picks the gesture: the tests use 0.1 s for a press that opens the attributes and 0.3 s or more
  // for a drag.
  void touch(tv::Vec2 from, tv::Vec2 to, float hold) {
    tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
    input.queueTouchBegan(0, from);
    step(hold);
    input.queueTouchMoved(0, to);
    frame();
    input.queueTouchEnded(0, to);
    frame();
  }
  void drag(int card, int slot) { touch(cardAt(card), slotAt(slot), 0.3f); }
  std::string slotPicture(int slot) {
    // An empty slot has a null sprite, so it is given a readable name for the failure message
    // instead of being dereferenced.
    tv::Sprite *sprite = g_pMagicBeastPage->m_pSquadSprite[slot];
    return sprite && sprite->getTexture() ? sprite->getTexture()->name() : "(empty)";
  }
  // Ordering by ID makes element i of the result belong to card i.
  std::vector<int> column(const std::string &name) {
    return Database::getIntegers("select " + name + " from MagicBeast order by ID");
  }
  // Opens and closes the database around the query, so the values come from the stored table and
  // not from the page's memory.
  std::vector<int> saved(const std::string &name) {
    Database::initDB("tav.db");
    std::vector<int> values = column(name);
    Database::closeDB();
    return values;
  }
};

TEST_F(MagicBeastPageTest, ANewSaveShowsEightCardsAtLevelZeroAndAnEmptySquad) {
  ASSERT_TRUE(open());
  for (int i = 0; i < MagicBeastPage::kCards; ++i) {
    const MAGICBEASTCARDSTRCUT &card = g_pMagicBeastPage->m_pCardView[i];
    EXPECT_TRUE(card.bActivation);
    EXPECT_EQ(card.iLevel, 0);
    // The file name holds the level and then the card number counted from 1: card 0 at level 0 is
    // big0-1.png, and at level 1 it is big1-1.png.
    EXPECT_EQ(card.strPicture, "huanshou/kapai/big0-" + std::to_string(i + 1) + ".png");
    EXPECT_TRUE(card.pPicture->isVisible());
    EXPECT_FALSE(card.pShadow->isVisible());
  }
  // A beast index of -1 marks an empty slot, since 0 is a valid beast.
  for (int s = 0; s < MagicBeastPage::kSlots; ++s)
    EXPECT_EQ(g_pMagicBeastMessage[s][0], -1);
}

TEST_F(MagicBeastPageTest, ACardDroppedOnAnOccupiedSlotSwapsTheOldBeastOut) {
  ASSERT_TRUE(open());
  drag(4, 1);
  EXPECT_EQ(g_pMagicBeastMessage[1][0], 4);
  // While a beast is in the squad its card on the grid gives way to the shadow.
  EXPECT_FALSE(g_pMagicBeastPage->m_pCardView[4].pPicture->isVisible());
  EXPECT_TRUE(g_pMagicBeastPage->m_pCardView[4].pShadow->isVisible());
  drag(2, 1);
  EXPECT_EQ(g_pMagicBeastMessage[1][0], 2);
  EXPECT_EQ(slotPicture(1), "huanshou/3-2.png");
  // The beast that was pushed out must get its card back and lose its bWar flag, or it could be
  // neither seen nor placed again.
  EXPECT_TRUE(g_pMagicBeastPage->m_pCardView[4].pPicture->isVisible());
  EXPECT_FALSE(g_pMagicBeastPage->m_pCardView[4].bWar);
  // The hold inside drag() must not also count as a short press and open the attributes.
  EXPECT_FALSE(scene->getChildByTag(kBeastPageScreen)->getChildByTag(kBeastAttributeScreen));
}

TEST_F(MagicBeastPageTest, AShortPressOpensTheAttributesAndALongOneDragsWithoutThem) {
  ASSERT_TRUE(open());
  touch(cardAt(0), cardAt(0), 0.1f);
  EXPECT_TRUE(g_pMagicBeastPage->getChildByTag(kBeastAttributeScreen));
  SceneSwitch::GameLeaveScene(kBeastAttributeScreen);
  frame();
  touch(cardAt(0), {10, 10}, 0.4f); // dropped nowhere: back on the grid
  EXPECT_FALSE(g_pMagicBeastPage->getChildByTag(kBeastAttributeScreen));
  EXPECT_TRUE(g_pMagicBeastPage->m_pCardView[0].pPicture->isVisible());
  // The sprite that followed the finger must be gone and its pointer cleared even when the drop
  // hit no slot.
  EXPECT_FALSE(g_pMagicBeastPage->m_pDragSprite);
}

TEST_F(MagicBeastPageTest, TappingASlotEmptiesIt) {
  ASSERT_TRUE(open());
  drag(6, 3);
  ASSERT_EQ(g_pMagicBeastMessage[3][0], 6);
  tap(g_pMagicBeastPage->m_pSquadSprite[3]);
  EXPECT_EQ(g_pMagicBeastMessage[3][0], -1);
  EXPECT_FALSE(g_pMagicBeastPage->m_pSquadSprite[3]);
  EXPECT_TRUE(g_pMagicBeastPage->m_pCardView[6].pPicture->isVisible());
}

TEST_F(MagicBeastPageTest, TheRandomSquadTakesOnlyAvailableBeasts) {
  // Leaves only the rows with ID 2 and 6 available, which are beasts 1 and 5.
  sql("update MagicBeast set Activation = 0 where ID not in (2, 6)");
  ASSERT_TRUE(open());
  g_pMagicBeastPage->RandomButtonCallback();
  std::vector<int> squad = {g_pMagicBeastMessage[0][0], g_pMagicBeastMessage[1][0]};
  // The draw may give 1, 5 or 5, 1, so the pair is sorted before it is compared. With only two
  // beasts to take, slots 2 and 3 stay at -1.
  std::sort(squad.begin(), squad.end());
  EXPECT_EQ(squad, (std::vector<int>{1, 5}));
  EXPECT_EQ(g_pMagicBeastMessage[2][0], -1);
  EXPECT_EQ(g_pMagicBeastMessage[3][0], -1);
}

TEST_F(MagicBeastPageTest, ClosingSavesTheSquadAndGoesToTheMap) {
  ASSERT_TRUE(open());
  drag(2, 0);
  drag(7, 3);
  tap("close");
  // War is a flag for each beast and Posid its slot, with -1 for a beast outside the squad: beast
  // 2 has slot 0 and beast 7 has slot 3.
  EXPECT_EQ(saved("War"), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(saved("Posid"), (std::vector<int>{-1, -1, 0, -1, -1, -1, -1, 3}));
  EXPECT_FALSE(scene->getChildByTag(kBeastPageScreen));
  EXPECT_TRUE(scene->getChildByTag(kMapScreen));
  ASSERT_TRUE(open()); // and the page shows it again
  EXPECT_EQ(g_pMagicBeastMessage[0][0], 2);
  EXPECT_EQ(g_pMagicBeastMessage[3][0], 7);
  EXPECT_TRUE(g_pMagicBeastPage->m_pCardView[2].pShadow->isVisible());
}

TEST_F(MagicBeastPageTest, AnUpgradeCostsFruitRaisesTheLevelAndCountsInTheCareer) {
  sql("update Otherdata set Fruit = 30");
  // Advanced1 is the price from level 0 to 1 and Advanced2 the price from 1 to 2. With 30 fruit
  // the first upgrade leaves 29, which cannot pay the 40 for the second.
  sql("update MagicBeast set Advanced1 = 1, Advanced2 = 40 where ID = 1");
  // The counter is compared with its value before the upgrade, so the test does not depend on
  // where it starts.
  int upgrades = careerdata[9];
  ASSERT_TRUE(open());
  touch(cardAt(0), cardAt(0), 0.1f);
  auto *panel = static_cast<MagicBeastAttribute *>(g_pMagicBeastPage->getChildByTag(kBeastAttributeScreen));
  ASSERT_TRUE(panel);
  EXPECT_EQ(digits(panel->m_vPriceDigits), "1");  // what the next level costs, beside "升级需要"
  EXPECT_EQ(digits(panel->m_vFruitDigits), "30"); // what the player holds, in the frame
  panel->UpgradeCallback();
  // Loads the stored fruit again, so the check is on what was saved.
  data.LoadOtherDataToSql();
  EXPECT_EQ(data.m_iFruit, 29);
  EXPECT_EQ(digits(panel->m_vPriceDigits), "40");
  EXPECT_EQ(saved("Level")[0], 1);
  EXPECT_EQ(g_pMagicBeastPage->m_pCardView[0].strPicture, "huanshou/kapai/big1-1.png");
  // The old digits must be replaced and not added to, which would leave four sprites here.
  ASSERT_EQ(panel->m_vFruitDigits.size(), 2u);
  EXPECT_EQ(digits(panel->m_vFruitDigits), "29");
  EXPECT_EQ(careerdata[9], upgrades + 1);
  panel->UpgradeCallback(); // 40 fruit for the next level: too little
  data.LoadOtherDataToSql();
  EXPECT_EQ(data.m_iFruit, 29);
  EXPECT_EQ(saved("Level")[0], 1);
}

TEST_F(MagicBeastPageTest, UpgradesStopAtLevelTwoAndNeedAnAvailableBeast) {
  sql("update Otherdata set Fruit = 99");
  sql("update MagicBeast set Level = 2 where ID = 1");
  sql("update MagicBeast set Activation = 0 where ID = 2");
  // A refused upgrade is told apart by its log line, so the capture is in place before the panel
  // is used.
  tv::test::LogCapture lines;
  ASSERT_TRUE(open());
  touch(cardAt(0), cardAt(0), 0.1f);
  auto *panel = static_cast<MagicBeastAttribute *>(g_pMagicBeastPage->getChildByTag(kBeastAttributeScreen));
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->m_vPriceDigits.empty()); // no price at the top, only the word
  panel->UpgradeCallback();
  EXPECT_TRUE(lines.contains("Level cap!!!!!!!!!!!!!!!"));
  // Points the open panel at beast 1, the row with ID 2 that was made unavailable above, without
  // opening a second panel.
  panel->m_iCardIndex = 1;
  panel->UpgradeCallback();
  EXPECT_TRUE(lines.contains("not activated!!!!!!!!!!!!!!!"));
  EXPECT_EQ(saved("Level"), (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MagicBeastPageTest, AFruitCountPastNinetyNineShowsAllItsDigits) {
  sql("update Otherdata set Fruit = 105");
  ASSERT_TRUE(open());
  touch(cardAt(3), cardAt(3), 0.1f);
  auto *panel = static_cast<MagicBeastAttribute *>(g_pMagicBeastPage->getChildByTag(kBeastAttributeScreen));
  ASSERT_TRUE(panel);
  // One sprite for each digit of 105.
  EXPECT_EQ(panel->m_vFruitDigits.size(), 3u);
}

TEST_F(MagicBeastPageTest, ATouchOutsideThePanelClosesItSavesAndRebuildsThePage) {
  ASSERT_TRUE(open());
  drag(1, 2);
  touch(cardAt(5), cardAt(5), 0.1f);
  ASSERT_TRUE(g_pMagicBeastPage->getChildByTag(kBeastAttributeScreen));
  step(0.5f);
  touch({20, 20}, {20, 20}, 0.05f);
  step(0.1f);
  // The page is rebuilt when the panel closes, so the global is checked again and no page pointer
  // from before the touch is used.
  ASSERT_TRUE(g_pMagicBeastPage);
  EXPECT_FALSE(g_pMagicBeastPage->getChildByTag(kBeastAttributeScreen));
  EXPECT_EQ(saved("Posid")[1], 2);
  EXPECT_EQ(g_pMagicBeastMessage[2][0], 1);
}

} // namespace
