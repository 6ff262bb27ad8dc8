/*
 * Runs the career screen with real frames and touches, then checks the page on show and the values
 * read back from the save. A case usually prepares the save with sql() or the careerdata array
 * first and opens the screen afterwards, because opening is when time is saved and achievements
 * are raised. The last two cases skip the screen and call the counting functions directly, reading
 * their effect from the same save.
 */
#include "game/career/Careerpage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "game/career/Recordpage.h"
#include "game/career/Successpage.h"
#include "game/career/Trophypage.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "protocol/StateStringFormat.h"
#include "tests/support/ScreenTest.h"

namespace {

class CareerpageTest : public tv::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // careerdata is global and outlives a test, so counts left by one case would otherwise reach
    // the next.
    std::fill(std::begin(careerdata), std::end(careerdata), 0);
  }
  Careerpage *open() {
    SceneSwitch::GameSwitchScene(kCareerScreen);
    frame();
    return g_pCareerpage;
  }
  // Null when the page under kPageTag is of another type, which is how the tests tell which tab is
  // showing.
  template <class Page> Page *page() {
    return dynamic_cast<Page *>(g_pCareerpage->getChildByTag(Careerpage::kPageTag));
  }
  // Opens and closes the database around each query, so it reads what was really stored. -1 means
  // no row came back, which keeps it apart from a stored 0.
  int savedInt(const std::string &query) {
    Database::initDB("tav.db");
    std::vector<int> values = Database::getIntegers(query);
    Database::closeDB();
    return values.empty() ? -1 : values[0];
  }
  // A drag inside the list window by `dy`, in a few moves, then the release.
  void drag(float dy) {
    tv::Rect window = g_pCareerpage->m_rcList;
    tv::Vec2 at(window.midX(), window.midY());
    tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
    input.queueTouchBegan(0, at);
    frame();
    // Each quarter of the distance gets its own frame, so the list sees a moving finger: drag(120)
    // arrives as four moves of 30.
    for (int i = 1; i <= 4; ++i) {
      input.queueTouchMoved(0, at + tv::Vec2(0, dy * i / 4));
      frame();
    }
    input.queueTouchEnded(0, at + tv::Vec2(0, dy));
    frame();
  }
  float firstRowY(const CareerListPage *list) { return list->rows().front()->getPositionY(); }
  // The y of the first row when its upper edge is 5 below the top of the list window, taking the
  // row's position as its centre.
  float e(const CareerListPage *list) {
    return g_pCareerpage->m_rcList.maxY() - (list->rows().front()->getContentSize().height / 2 + 5);
  }
};

TEST_F(CareerpageTest, TheRecordsShowTheTimePlayedInHoursAndMinutes) {
  careerdata[kCareerTime] = 135; // as start-up loads it; opening the screen saves it
  ASSERT_TRUE(open());
  Recordpage *records = page<Recordpage>();
  ASSERT_TRUE(records);
  EXPECT_EQ(records->m_iHours, 2);
  EXPECT_EQ(records->m_iMinutes, 15);
  EXPECT_EQ(records->rows().size(), 10u);
}

TEST_F(CareerpageTest, ARewardIsCollectedOnceAndOnlyWhenAchieved) {
  sql("update CareerUnlock set isMoney600 = 1");
  sql("update Otherdata set Gold = 100");
  ASSERT_TRUE(open());
  g_pCareerpage->SuccessCallback();
  Successpage *list = page<Successpage>();
  ASSERT_TRUE(list);
  // Indices into m_iState, which MyTouc takes as well. A state is 0 while not achieved, 1 when
  // waiting to be collected and 2 once collected.
  constexpr int kMoney600 = 11, kNovice = 0;
  EXPECT_EQ(list->m_iState[kMoney600], 1);
  list->MyTouc(kMoney600);
  EXPECT_EQ(savedInt("select Gold from Otherdata"), 1900);
  EXPECT_EQ(savedInt("select isMoney600 from CareerUnlock"), 2);
  // The notice says what was given.
  tv::Node *notice = list->getChildByName("notice");
  ASSERT_TRUE(notice && !notice->getChildren().empty());
  auto *said = dynamic_cast<tv::Label *>(notice->getChildren().front());
  ASSERT_TRUE(said);
  EXPECT_EQ(said->getString(), "领取成功 +1800金币");
  EXPECT_EQ(list->m_iState[kMoney600], 2);
  // State 2 and state 0 must both pay nothing, so the gold stays at 100 + 1800 = 1900.
  list->MyTouc(kMoney600);
  list->MyTouc(kNovice); // not achieved
  EXPECT_EQ(savedInt("select Gold from Otherdata"), 1900);
  EXPECT_EQ(savedInt("select isNovice from CareerUnlock"), 0);
}

TEST_F(CareerpageTest, AchievementsAreRaisedWhenTheRecordMeetsThem) {
  struct Case {
    const char *counters; // CareerPage statement
    const char *flag;
  };
  for (Case c : {Case{"update CareerPage set stone = 100", "isGetStones"},
                 Case{"update CareerPage set wood = 100", "isGetWoods"},
                 Case{"update CareerPage set chain = 120", "isGetChains"},
                 Case{"update CareerPage set points = 500000", "isPointsNormal"},
                 Case{"update CareerPage set money = 600", "isMoney6"},
                 Case{"update MapShanMai set EasyStarsNum = 1", "isOverShanMai"}}) {
    // Clears the counters and flags of the previous case; otherwise a flag could already be 1 and
    // prove nothing about this counter.
    sql("update CareerPage set stone = 0, wood = 0, chain = 0, points = 0, money = 0");
    sql("update CareerUnlock set isGetStones = 0, isGetWoods = 0, isGetChains = 0, isPointsNormal = 0, "
        "isMoney6 = 0, "
        "isOverShanMai = 0");
    sql(c.counters);
    ASSERT_TRUE(open());
    EXPECT_EQ(savedInt(std::string("select ") + c.flag + " from CareerUnlock"), 1) << c.flag;
    // The screen has to be left each time, so that the next case opens it anew and its record is
    // judged again.
    SceneSwitch::GameLeaveScene(kCareerScreen);
    frame();
  }
  // A fresh save has all eight beasts, so the beast achievements wait from the start.
  EXPECT_EQ(savedInt("select isGetSevenMagicBeast from CareerUnlock"), 1);
  EXPECT_EQ(savedInt("select isOverPingYuan from CareerUnlock"), 0);
}

// In the networked mode the stars and the maps cleared are those of the state string, and
// every result adds its score to the total, whatever happens to its box.
TEST_F(CareerpageTest, TheNetworkedRecordCountsTheStateStringsStars) {
  m_iConOrLockMode = 1;
  // Map 1's ten stages each with one star (item 2), but the third with three (item 4).
  std::string state = kFirstRunStateString;
  // The 15 characters replaced are "S:1:", ten stage digits and the semicolon. The pattern must
  // occur in kFirstRunStateString, since replace() throws when find() returns npos.
  state.replace(state.find("S:1:1000000000;"), 15, "S:1:2242222222;");
  sql("update UERLOCK set strData = '" + state + "'");
  ASSERT_TRUE(open());
  // A digit is the star count plus one: nine 2s give 9 stars and the single 4 gives 3, so 12.
  EXPECT_EQ(careerdata[kCareerStars], 12);
  EXPECT_EQ(savedInt("select isOverShanMai from CareerUnlock"), 1);
  EXPECT_EQ(savedInt("select isOverPingYuan from CareerUnlock"), 0);
}

TEST_F(CareerpageTest, TheTabShownCannotBeChosenAgain) {
  ASSERT_TRUE(open());
  EXPECT_FALSE(g_pCareerpage->m_pRecordTab->isEnabled());
  tap("trophies");
  EXPECT_TRUE(page<Trophypage>());
  EXPECT_FALSE(g_pCareerpage->m_pTrophyTab->isEnabled());
  EXPECT_TRUE(g_pCareerpage->m_pRecordTab->isEnabled());
  tap("records");
  EXPECT_TRUE(page<Recordpage>());
}

TEST_F(CareerpageTest, TheListSnapsBackAtBothEnds) {
  ASSERT_TRUE(open());
  g_pCareerpage->TrophyCallback();
  Trophypage *list = page<Trophypage>();
  ASSERT_TRUE(list);
  drag(-60); // down, past the start
  step(1);
  // After a pull past the start the first row rests 30 below the e() position, not on it.
  EXPECT_NEAR(firstRowY(list), e(list) - 30, 0.5f);
  drag(400); // up, past the end
  step(1);
  tv::Rect window = g_pCareerpage->m_rcList;
  float last = list->rows().back()->getPositionY();
  float end = window.minY() + list->rows().back()->getContentSize().height / 2 + 5;
  // At the other end the last row rests 20 above the point where its lower edge would be 5 from
  // the window's bottom.
  EXPECT_NEAR(last, end + 20, 0.5f);
}

TEST_F(CareerpageTest, AGlidePastTheStartEndsWithTheFirstRowAtItsStart) {
  ASSERT_TRUE(open());
  Recordpage *list = page<Recordpage>();
  ASSERT_TRUE(list);
  float start = firstRowY(list);
  drag(120); // up: well inside the list, so it glides
  EXPECT_EQ(list->m_iScrollState, 2);
  // Lets only part of the glide run, so the next drag catches the list while it may still be
  // moving.
  step(0.3f);
  drag(-160); // back down hard, past the start
  step(3);
  EXPECT_NEAR(firstRowY(list), e(list), 0.5f);
  // The list opens 30 below e(), so a glide that runs out at the start ends 30 higher than where
  // the list first stood.
  EXPECT_NEAR(firstRowY(list), start + 30, 0.5f);
}

TEST_F(CareerpageTest, TheWorldMapOpensTheCareerAndTheBeastCards) {
  SceneSwitch::GameSwitchScene(kMapScreen);
  step(6); // a first run reveals map one before the map takes touches
  tap("career_Button");
  EXPECT_TRUE(g_pCareerpage);
  EXPECT_FALSE(scene->getChildByTag(kMapScreen));
  tap("back");
  tap("beast_Button");
  EXPECT_TRUE(scene->getChildByTag(kBeastPageScreen));
}

TEST_F(CareerpageTest, BackGoesToTheWorldMap) {
  ASSERT_TRUE(open());
  tap("back");
  EXPECT_FALSE(scene->getChildByTag(kCareerScreen));
  EXPECT_TRUE(scene->getChildByTag(kMapScreen));
}

TEST_F(CareerpageTest, AStageAddsWhatItClearedAndItsMinutesWhenItEnds) {
  // 20 counts as stone, 21 as wood and 22 as chain; 3 and 25 add to none of the three.
  for (int kind : {20, 20, 21, 22, 22, 22, 3, 25})
    CareerCountCleared(kind);
  EXPECT_EQ(savedInt("select stone from CareerPage"), 0); // not before the stage ends
  CareerStagePlayed(100);
  // Seconds left over carry on: 100 s and 20 s make 2 minutes, where rounding each down would give
  // 1. The cleared counts are not booked a second time.
  CareerStagePlayed(20);
  EXPECT_EQ(savedInt("select stone from CareerPage"), 2);
  EXPECT_EQ(savedInt("select wood from CareerPage"), 1);
  EXPECT_EQ(savedInt("select chain from CareerPage"), 3);
  EXPECT_EQ(savedInt("select time from CareerPage"), 2);
}

TEST_F(CareerpageTest, CountersAreSavedAsTheyChange) {
  CareerAdd(kCareerWood, 3);
  CareerAdd(kCareerWood, 2);
  EXPECT_EQ(savedInt("select wood from CareerPage"), 5);
  // kCareerStars has no column, so CareerAdd leaves even the array untouched.
  CareerAdd(kCareerStars, 4); // not a counter of the save
  EXPECT_EQ(careerdata[kCareerStars], 0);
  EXPECT_STREQ(CareerColumn(kCareerWood), "wood");
  // Achievement flags follow one another from kCareerFlags, so an offset picks the column.
  EXPECT_STREQ(CareerColumn(kCareerFlags + 17), "isGetChains");
  EXPECT_EQ(CareerColumn(kCareerStars), nullptr);
}

} // namespace
