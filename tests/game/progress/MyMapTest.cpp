// The world map: pages and buttons for saves at different points of the game, the reveal of
// a new map, the arrows and notices, and the map's buttons.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/MyMap.h"
#include "game/shell/MainMenu.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

// Shared steps for the map tests: a test prepares the save with openMaps or SQL, opens the map
// through the scene switch, and then reads widgets by name. The save must be written first,
// because the tests expect the map to reflect what the tables hold when it opens.
class WorldMap : public ProgressTest {
protected:
  // The 0.2 s stepped here count towards the times in the tests: a later step(1.8f) ends 2.0 s
  // after the switch. The pointer returned is the global one, which is null once the map has been
  // closed.
  MyMap *open() {
    SceneSwitch::GameSwitchScene(kMapScreen);
    step(0.2f);
    return g_pMyMap;
  }
  // The cast gives null when the widget is missing or of another type, so the map must be open
  // before the result is used.
  tv::ui::PageView *pages() const { return dynamic_cast<tv::ui::PageView *>(find("map_PagetView")); }
  std::string picture(const char *name) const {
    auto *image = dynamic_cast<tv::ui::ImageView *>(find(name));
    return image ? image->getTextureName() : "<none>";
  }
  // Searches below the given root, because the same label names can occur in more than one notice
  // or page.
  std::string text(tv::Node *root, const char *name) const {
    auto *atlas = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByName(root, name));
    return atlas ? atlas->getString() : "<none>";
  }
  // How many of a button's stars are lit.
  int lit(tv::ui::Widget *button) const {
    // A star counts when both its slot and the full picture inside it are visible, so a full
    // picture in a hidden slot adds nothing.
    int n = 0;
    for (const char *slot : {"starLineLeft_Image", "starLineMiddle_Image", "starLineRight_Image"})
      if (tv::Node *s = tv::ui::seekWidgetByName(button, slot))
        n += s->isVisible() && s->getChildByName("starFull_Image")->isVisible();
    return n;
  }
  // Writes 2 for each of the first count maps, the value the reveal leaves behind, so these maps
  // open without a reveal. The page counts from 0: openMaps(7, 6) opens seven maps and starts on
  // the seventh.
  void openMaps(int count, int page) {
    std::string sql = "update Otherdata set curMapPageIndex = " + std::to_string(page) + ";";
    for (int m = 1; m <= count; ++m)
      sql += "update MapUnlock set map" + std::to_string(m) + " = 2;";
    exec(sql);
  }
};

// Follows the reveal in time: covered at first, the button still hidden at 2.0 s, shown at 2.2 s,
// and the cover gone by 4.7 s. The value 2 saved at the end keeps the second visit from playing it
// again.
TEST_F(WorldMap, AFirstRunRevealsMapOneOnce) {
  MyMap *map = open();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(pages()->getPageCount(), 1);
  EXPECT_EQ(map->m_iOpenMapNum, 1);
  EXPECT_NE(find("point_1"), nullptr);
  EXPECT_EQ(find("point_2"), nullptr);
  EXPECT_TRUE(find("cover_Panel")->isVisible());
  EXPECT_NE(map->m_pStageButton[0], nullptr);
  step(1.8f); // 2.0 s: nothing has appeared yet
  EXPECT_FALSE(map->m_pStageButton[0]->isVisible());
  step(0.2f); // 2.2 s: the first stage button
  EXPECT_TRUE(map->m_pStageButton[0]->isVisible());
  step(2.5f);
  EXPECT_FALSE(find("cover_Panel")->isVisible());
  EXPECT_EQ(number("select map1 from MapUnlock"), 2);
  // Drawn as an open map once revealed: not dark.
  EXPECT_EQ(map->m_pStageButton[0]->getColor().r, 255);
  // The map is left and built anew, so the second check rests on the saved state and not on
  // widgets left from the first visit.
  SceneSwitch::GameLeaveScene(kMapScreen);
  open();
  EXPECT_FALSE(find("cover_Panel")->isVisible());
}

TEST_F(WorldMap, ASaveInTheMiddleOfTheGame) {
  openMaps(2, 0);
  // Stages 1 to 5 are open with 3, 2, 1, 1 and 1 stars. The button array counts from 0, so stage 5
  // is entry 4 and entry 5 has to be null.
  exec("update MapShanMai set Easy = 1 where ID <= 5; update MapShanMai set EasyStarsNum = 3 where ID = 1;"
       "update MapShanMai set EasyStarsNum = 2 where ID = 2; update MapShanMai set EasyStarsNum = 1 where ID "
       "<= 5 "
       "and ID > 2; update MapPingYuan set Easy = 1 where ID = 1");
  MyMap *map = open();
  EXPECT_EQ(pages()->getPageCount(), 2);
  EXPECT_NE(find("point_2"), nullptr);
  for (int k = 0; k < 5; ++k)
    EXPECT_NE(map->m_pStageButton[k], nullptr) << k;
  EXPECT_EQ(map->m_pStageButton[5], nullptr);
  EXPECT_EQ(lit(map->m_pStageButton[0]), 3);
  EXPECT_EQ(lit(map->m_pStageButton[1]), 2);
  EXPECT_EQ(lit(map->m_pStageButton[4]), 1);
  // A locked stage has no entry in the button array, but its widget is still on the page and has
  // to be found by name.
  auto *locked = tv::ui::seekWidgetByName(pages()->getPage(0), "m_6");
  EXPECT_FALSE(locked->isTouchEnabled());
  EXPECT_TRUE(tv::ui::seekWidgetByName(locked, "mapStageDim_Image")->isVisible());
  EXPECT_EQ(lit(locked), 0);
  // The quest point of page 0 is done: stage 5 has a star.
  EXPECT_FALSE(dynamic_cast<tv::ui::Widget *>(find("quest_Panel"))->isTouchEnabled());
  // Turning to page 1 draws map 2 with its first stage open.
  pages()->scrollToPage(1);
  // The scroll needs some frames before the selected page, the table name and the button array
  // follow it. From then on entry 0 is the first stage of map 2.
  step(0.5f);
  EXPECT_EQ(g_Index, 1);
  EXPECT_EQ(g_sMapID, "MapPingYuan");
  EXPECT_NE(map->m_pStageButton[0], nullptr);
  EXPECT_EQ(map->m_pStageButton[1], nullptr);
  // The page left takes no touches, so a stage named by a script is one of the page shown.
  EXPECT_FALSE(tv::ui::seekWidgetByName(pages()->getPage(0), "m_1")->isTouchEnabled());
}

// A stage stored as 2 counts as open and is written back as 1 while the map is built, so opening
// the map changes the save. It has no stars yet.
TEST_F(WorldMap, AStageOpenedSinceTheLastVisitIsSavedOpen) {
  openMaps(1, 0);
  exec("update MapShanMai set Easy = 2 where ID = 3");
  MyMap *map = open();
  EXPECT_EQ(number("select Easy from MapShanMai where ID = 3"), 1);
  EXPECT_NE(map->m_pStageButton[2], nullptr);
  EXPECT_EQ(lit(map->m_pStageButton[2]), 0);
}

// Page 6 shows the seventh and last open map, so the right arrow has to explain map 8. With K1 = 0
// it asks for a key, 0 of 1; with K1 = 2 and P6 = 1 it asks for badges, 1 of 2.
TEST_F(WorldMap, TheRightArrowTellsWhatOpensTheNextMap) {
  struct Case {
    const char *quest;
    std::string picture, need, now;
  } cases[] = {
      {"K1 = 0", "UI/count/count_key_icon.png", "1", "0"},
      {"K1 = 2, P6 = 1", "UI/count/count_badge_icon.png", "2", "1"},
  };
  openMaps(7, 6);
  for (const Case &c : cases) {
    exec(std::string("update Quest set ") + c.quest);
    MyMap *map = open();
    EXPECT_EQ(map->m_iCurPageIndex, 6);
    tap("right_Panel");
    tv::Node *notice = find("bg_Image");
    EXPECT_EQ(picture("bg_Image"), c.picture) << c.quest;
    EXPECT_EQ(text(notice, "need_AtlasLabel"), c.need) << c.quest;
    EXPECT_EQ(text(notice, "now_AtlasLabel"), c.now) << c.quest;
    EXPECT_EQ(map->m_iCurPageIndex, 6); // it did not scroll
    // The arrow takes touches again once the notice has had 3.5 s to run out.
    step(3.5f);
    EXPECT_TRUE(dynamic_cast<tv::ui::Widget *>(find("right_Panel"))->isTouchEnabled());
    // Leaving the map makes the next case build a new one from the changed quest row.
    SceneSwitch::GameLeaveScene(kMapScreen);
  }
}

// At the last page there is no further map to explain, so a picture with tag 12138 is added to the
// frame and taken away again within 1.2 s. The first page does the same for the left arrow.
TEST_F(WorldMap, TheArrowsAtTheEndsShowAPictureInstead) {
  openMaps(13, 12);
  MyMap *map = open();
  EXPECT_EQ(map->m_iCurPageIndex, 12);
  tap("right_Panel");
  tv::Node *frame = find("frame_Panel");
  EXPECT_NE(frame->getChildByTag(12138), nullptr);
  auto *left =
      dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByName(find("left_Panel"), "arrows_Image"));
  auto *right =
      dynamic_cast<tv::ui::ImageView *>(tv::ui::seekWidgetByName(find("right_Panel"), "arrows_Image"));
  EXPECT_EQ(left->getTextureName(), "UI/map/map_arrows_light_icon.png");
  EXPECT_EQ(right->getTextureName(), "UI/map/map_arrows_dark_icon.png");
  step(1.2f);
  EXPECT_EQ(frame->getChildByTag(12138), nullptr);
  SceneSwitch::GameLeaveScene(kMapScreen);
  // The start page is read from the save when the map opens, so it is set between leaving and
  // reopening.
  exec("update Otherdata set curMapPageIndex = 0");
  open();
  tap("left_Panel");
  EXPECT_NE(find("frame_Panel")->getChildByTag(12138), nullptr);
}

TEST_F(WorldMap, AQuestPointTellsWhatOpensItsStage) {
  openMaps(1, 0);
  // P1 = 2 is one short of the three badges the notice asks for.
  exec("update Quest set P1 = 2");
  MyMap *map = open();
  tap("quest_Panel");
  EXPECT_EQ(picture("bg_Image"), "UI/count/count_badge_icon.png");
  EXPECT_EQ(text(find("bg_Image"), "need_AtlasLabel"), "3");
  EXPECT_EQ(text(find("bg_Image"), "now_AtlasLabel"), "2");
  // While it shows, the right arrow is not taken.
  tap("right_Panel");
  EXPECT_EQ(find("frame_Panel")->getChildByTag(12138), nullptr);
  step(2); // still there to be read
  EXPECT_GT(find("bg_Image")->getDisplayedOpacity(), 200);
  // With the 2 s above this makes 3.5 s, after which the notice is over and the quest point can be
  // touched again.
  step(1.5f);
  EXPECT_TRUE(dynamic_cast<tv::ui::Widget *>(find("quest_Panel"))->isTouchEnabled());
  (void)map;
}

// Turning to another page while a quest notice shows, and back: the page's right arrow
// works again once the notice has gone.
TEST_F(WorldMap, TurningAwayFromAQuestNoticeLeavesTheArrowsWorking) {
  openMaps(2, 0);
  MyMap *map = open();
  tap("quest_Panel");
  // The page turns while the notice is still running, so the notice ends on a page that is no
  // longer shown. Both waits are needed: one for the scroll, one for the notice to finish.
  pages()->scrollToPage(1);
  step(1);
  ASSERT_EQ(map->m_iCurPageIndex, 1);
  step(4); // the notice has gone
  tap("left_Panel");
  step(1);
  ASSERT_EQ(map->m_iCurPageIndex, 0);
  // The tap must scroll to page 1; an arrow left disabled by the notice would keep the index at 0.
  tap("right_Panel");
  step(1);
  EXPECT_EQ(map->m_iCurPageIndex, 1);
  EXPECT_TRUE(dynamic_cast<tv::ui::Widget *>(find("right_Panel"))->isTouchEnabled());
}

TEST_F(WorldMap, ChoosingAStageOpensThePopup) {
  openMaps(1, 0);
  exec("update MapShanMai set Easy = 1 where ID <= 2");
  // Without stamina the popup stays on the map (with stamina the local mode starts the stage
  // at once and the map goes).
  exec("update Otherdata set Hp = 0");
  MyMap *map = open();
  // Entry 1 is stage 2, and both selection values keep the index that counts from 0. The popup
  // becomes a child of the map, not of the scene.
  tap(map->m_pStageButton[1]);
  EXPECT_EQ(g_smallIndex, 1);
  EXPECT_EQ(map->m_iSelectStage, 1);
  EXPECT_NE(map->getChildByTag(kRankScreen), nullptr);
}

TEST_F(WorldMap, CloseSavesThePageAndGoesHome) {
  openMaps(2, 1);
  open();
  tap(tv::ui::seekWidgetByTag(find("menu_Panel"), 3055));
  // The global pointer is cleared as the map goes, so other code can use null as the sign that no
  // map is open.
  EXPECT_EQ(g_pMyMap, nullptr);
  EXPECT_NE(scene->getChildByTag(kMainMenuScreen), nullptr);
  EXPECT_EQ(number("select curMapPageIndex from Otherdata"), 1);
}

TEST_F(WorldMap, TheEquipButtonSwapsItsPicturesWithoutLeaving) {
  openMaps(1, 0);
  open();
  auto *equip = tv::ui::seekWidgetByTag(find("menu_Panel"), 3059);
  tv::Vec2 centre = equip->convertToWorldSpace({42, 42});
  // Touches are sent straight to the dispatcher because the test has to look at the button between
  // press and release, and has to release away from it.
  auto &input = tv::Director::shared().getEventDispatcher();
  input.dispatchTouchBegan(0, centre);
  EXPECT_TRUE(tv::ui::seekWidgetByName(equip, "down_Image")->isVisible());
  EXPECT_FALSE(tv::ui::seekWidgetByName(equip, "up_Image")->isVisible());
  input.dispatchTouchEnded(0, {500, 300}); // lifted outside: cancelled
  EXPECT_FALSE(tv::ui::seekWidgetByName(equip, "down_Image")->isVisible());
  EXPECT_TRUE(tv::ui::seekWidgetByName(equip, "up_Image")->isVisible());
  EXPECT_NE(g_pMyMap, nullptr);
}

TEST_F(WorldMap, TheShopIsNotOfferedInTheLocalMode) {
  openMaps(1, 0);
  open();
  // In the local mode the shop button is drawn dimmed. A tap leaves the map in place and blocks
  // the button for a moment; within 1.2 s it takes touches again.
  auto *shop = tv::ui::seekWidgetByTag(find("menu_Panel"), 3060);
  EXPECT_FALSE(shop->isBright());
  tap(shop);
  EXPECT_NE(g_pMyMap, nullptr);
  EXPECT_FALSE(shop->isTouchEnabled());
  step(1.2f);
  EXPECT_TRUE(shop->isTouchEnabled());
}

} // namespace
