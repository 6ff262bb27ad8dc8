// The results: stars from the score, what is saved, the rewards of three stars and the box,
// and the ways on.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "engine/scene/Sprite.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/MyMap.h"
#include "game/progress/Settlement.h"
#include "game/stage/TotalLayer.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/support/TestAssets.h"

namespace {

// Checks how a score becomes stars and what the results screen then saves, gives and opens.
// SettlementStars is tried alone on a table of scores; the other tests use Results, where select
// fills the globals a finished stage leaves behind, finish opens the screen on them and settle
// runs it until the stars have played. After that a test reads the screen's members and the save,
// or taps a button and looks at which screen remains. Changes to the stars on record must be made
// before finish, because select reads them.
TEST(SettlementStarsTest, HalfOpenRangesAndOnlyWhenCleared) {
  gCurrentcheckpoint = {};
  gCurrentcheckpoint.iOneStarScore = 100;
  gCurrentcheckpoint.iTwoStarScore = 200;
  gCurrentcheckpoint.iThreeStarScore = 300;
  // A threshold belongs to the higher range: 199 is still one star, 200 is two. Nothing bounds
  // three stars from above, and 300 without clearing the stage gives none.
  struct Case {
    int score;
    bool cleared;
    int stars;
  } cases[] = {{99, true, 0},  {100, true, 1}, {199, true, 1},  {200, true, 2},
               {299, true, 2}, {300, true, 3}, {9000, true, 3}, {300, false, 0}};
  for (Case c : cases)
    EXPECT_EQ(SettlementStars(c.score, c.cleared), c.stars) << c.score << " " << c.cleared;
  // This test has no fixture, so it clears the shared record itself.
  gCurrentcheckpoint = {};
}

class Results : public ProgressTest {
protected:
  // Stage `stage` of map 1 finished with `score`, as the stage leaves it for the results.
  void finish(int stage, int score, bool cleared, int rewardOdds = 99) {
    select(stage, score, cleared, rewardOdds);
    SceneSwitch::GameSwitchScene(kResultsScreen, {1, stage});
    ASSERT_NE(g_pSettlement, nullptr);
  }
  // The stage records and the score the results read.
  void select(int stage, int score, bool cleared, int rewardOdds = 99) {
    g_mID = 1;
    g_Index = g_iMapIndex = 0;
    g_sMapID = "MapShanMai";
    g_smallIndex = stage - 1;
    g_iCheckpointID = stage;
    LoadMapMessage(1);
    gCurrentcheckpoint = vCheckpointMessageXml[stage - 1];
    gCurrentcheckpoint.iOneStarScore = 100;
    gCurrentcheckpoint.iTwoStarScore = 200;
    gCurrentcheckpoint.iThreeStarScore = 300;
    gCurrentcheckpoint.iRewardOdds = rewardOdds;
    g_iCheckpointLevel = number("select EasyStarsNum from MapShanMai where ID = " + std::to_string(stage));
    iGameCount = score;
    isCleaRance = cleared;
  }
  // The panel drops, the score counts and every star has played.
  void settle() { step(8); }
  int stars(int stage) const {
    return number("select EasyStarsNum from MapShanMai where ID = " + std::to_string(stage));
  }
  int easy(int stage) const {
    return number("select Easy from MapShanMai where ID = " + std::to_string(stage));
  }
  bool enabled(const char *button) const {
    auto *w = dynamic_cast<tv::ui::Widget *>(find(button));
    return w && w->isEnabled() && w->isTouchEnabled();
  }
  std::string digits() const {
    std::string text;
    for (int i = 1; i <= 8; ++i)
      if (tv::Node *d = find("digit_" + std::to_string(i)); d && d->isVisible())
        text +=
            std::to_string(static_cast<int>(dynamic_cast<tv::Sprite *>(d)->getTextureRect().origin.x / 25));
    return text;
  }
};

TEST_F(Results, TwoStarsAreSavedAndOpenTheNextStage) {
  finish(1, 250, true);
  settle();
  EXPECT_EQ(g_pSettlement->m_iStarNum, 2);
  EXPECT_EQ(stars(1), 2);
  EXPECT_EQ(easy(2), 1);
  EXPECT_EQ(g_iCheckpointLevel, 2);
  EXPECT_EQ(digits(), "250");
  EXPECT_TRUE(enabled("next_Button"));
  EXPECT_EQ(number("select rounds from CareerPage"), 1);
  EXPECT_EQ(number("select points from CareerPage"), 250); // with no box to open
}

TEST_F(Results, AWeakerReplaySavesNothingAndOpensNothing) {
  // One star is below the two on record, so the record stays and the unlocking doesn't run: stage
  // 2 remains closed although this replay earned a star.
  exec("update MapShanMai set EasyStarsNum = 2 where ID = 1");
  finish(1, 150, true);
  settle();
  EXPECT_EQ(g_pSettlement->m_iStarNum, 1);
  EXPECT_EQ(stars(1), 2);
  EXPECT_EQ(easy(2), 0);
}

TEST_F(Results, ClearedBelowOneStarGetsNothingAndItsButtonsAtOnce) {
  finish(1, 99, true);
  // Shorter than settle, because with no stars to play the buttons must work as soon as the count
  // ends.
  step(3); // dropped and counted
  EXPECT_EQ(g_pSettlement->m_iStarNum, 0);
  EXPECT_TRUE(enabled("replay_Button"));
  EXPECT_EQ(stars(1), 0);
  EXPECT_FALSE(find("box_Panel")->isVisible());
}

TEST_F(Results, NotClearedGetsNoStarsWhateverTheScore) {
  // 987 would be worth three stars had the stage been cleared; the score is still shown in full.
  finish(1, 987, false);
  settle();
  EXPECT_EQ(g_pSettlement->m_iStarNum, 0);
  EXPECT_EQ(digits(), "987");
  EXPECT_EQ(stars(1), 0);
}

TEST_F(Results, AScoreOfZeroShowsOneDigit) {
  // Unused places are hidden, but zero must keep one visible digit instead of an empty score.
  finish(1, 0, false);
  settle();
  EXPECT_EQ(digits(), "0");
}

TEST_F(Results, FirstThreeStarsGiveGoldTheQuestItemAndAPoint) {
  // Lowered from the full 5 so that the point gained can be seen: 3 + 1 = 4. Gold goes from 500 to
  // 505.
  exec("update Otherdata set Hp = 3");
  finish(1, 300, true); // stage 1: 5 gold and a P1 badge
  settle();
  EXPECT_EQ(stars(1), 3);
  EXPECT_EQ(number("select Gold from Otherdata"), 505);
  EXPECT_EQ(number("select P1 from Quest"), 1);
  EXPECT_EQ(number("select Hp from Otherdata"), 4);
  EXPECT_EQ(g_pSettlement->m_iRewardSlot, 3);
  EXPECT_EQ(g_pSettlement->m_tReward2.count, 5);
  EXPECT_EQ(g_pSettlement->m_tReward1.icon, "UI/count/PP01.png");
}

TEST_F(Results, ALaterThreeStarResultGivesOnlyTheStaminaSlot) {
  // Makes the save look as if three stars and their badge had been earned before; a repeat must
  // add neither gold nor a second badge.
  exec("update MapShanMai set EasyStarsNum = 3 where ID = 1; update Quest set P1 = 1");
  finish(1, 300, true);
  settle();
  EXPECT_EQ(number("select Gold from Otherdata"), 500);
  EXPECT_EQ(number("select P1 from Quest"), 1);
  EXPECT_EQ(g_pSettlement->m_iRewardSlot, 1);
  EXPECT_TRUE(g_pSettlement->m_tReward2.icon.empty());
}

TEST_F(Results, ThreeStarsAtFullStaminaStayAtFive) {
  finish(1, 300, true);
  settle();
  EXPECT_EQ(number("select Hp from Otherdata"), 5);
  // The save is held at the cap of 5, while the global still counts the point: 5 + 1 = 6.
  EXPECT_EQ(g_Hp, 6);
}

TEST_F(Results, TenOrMoreGivesBulletsByTheTen) {
  exec("update MapShanMai set Easy = 1 where ID = 3"); // value3 of stage 3 is 10
  finish(3, 300, true);
  settle();
  // 10 / 10 = 1 goes to pr01 and the gold stays at 500, whereas stage 1's reward of 5 is below ten
  // and is paid in gold.
  EXPECT_EQ(number("select pr01 from Otherdata"), 1);
  EXPECT_EQ(number("select Gold from Otherdata"), 500);
}

TEST_F(Results, OpeningTheBoxShowsTheSlotsAndSavesOnce) {
  finish(1, 300, true);
  gCurrentcheckpoint.iRewardID = 12; // the box roll was made with the stage's own code; this
  settle();                          // one only shows that the code given is what is saved
  ASSERT_TRUE(g_pSettlement->m_bBoxOffered);
  // Sets a known code after the screen has made its own roll, so the touch below has a predictable
  // result.
  g_pSettlement->m_iBoxReward = 12;
  tap("box_Panel");
  EXPECT_TRUE(g_pSettlement->m_bBoxOpened);
  EXPECT_EQ(number("select BigBomb from Otherdata"), 51);
  EXPECT_EQ(number("select AcquireChests from CareerPage"), 1);
  EXPECT_EQ(number("select isNovice from CareerUnlock"), 1);
  ASSERT_NE(find("reward1_Image"), nullptr);
  tap("box_Panel"); // a second touch opens nothing more
  EXPECT_EQ(number("select BigBomb from Otherdata"), 51);
  // Touching the revealed reward leads on to the second panel after a moment.
  tap("reward1_Image");
  step(1);
  EXPECT_TRUE(find("quest2_Panel")->isVisible());
}

TEST_F(Results, TheOfferedBoxWobblesInItsPlace) {
  finish(1, 300, true);
  tv::Node *box = tv::ui::seekWidgetByTag(g_pSettlement, 3121); // the box button
  ASSERT_NE(box, nullptr);
  const tv::Vec2 home = box->getPosition();
  settle();
  ASSERT_TRUE(g_pSettlement->m_bBoxOffered);
  bool moved = false, turned = false;
  for (int frames = 0; frames < 60 * 3; ++frames) {
    frame();
    const float distance = box->getPosition().distance(home);
    moved = moved || distance > 0.5f;
    turned = turned || box->getRotation() == 0.3f || box->getRotation() == 359.7f;
    EXPECT_LE(distance, 3 * 1.5f) << "frame " << frames;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(turned) << "it shakes without the wobble";
}

// The box's "tap to open" hint, shown as the box shakes, leaves every digit of a
// three-star score in view (the widest: eight digits).
TEST_F(Results, TheOpenHintCoversNoDigitOfTheScore) {
  finish(1, 12345678, true);
  settle();
  ASSERT_TRUE(g_pSettlement->m_bBoxOffered);
  ASSERT_EQ(digits(), "12345678");
  tv::Node *hint = find("openHint");
  ASSERT_TRUE(hint);
  step(1); // faded in
  ASSERT_GT(hint->getDisplayedOpacity(), 0);
  auto worldBox = [](tv::Node *node) {
    tv::Rect box = node->getBoundingBox();
    tv::Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
    tv::Vec2 high = node->getParent()->convertToWorldSpace({box.maxX(), box.maxY()});
    return tv::Rect(low, {high.x - low.x, high.y - low.y});
  };
  tv::Rect covered = worldBox(hint);
  for (int i = 1; i <= 8; ++i) {
    tv::Rect digit = worldBox(find("digit_" + std::to_string(i)));
    EXPECT_FALSE(covered.intersects(digit)) << "digit " << i;
  }
  tv::Rect panel = worldBox(find("account_Root"));
  EXPECT_TRUE(panel.contains(covered.origin) && panel.contains({covered.maxX(), covered.maxY()}));
}

// A save that cannot grow (a full disk: here a file size limit for this process) takes none
// of the result; the player is told, the result is kept and written as they go on.
TEST_F(Results, AResultTheSaveCannotTakeIsKeptAndWrittenOnTheWayOn) {
  auto boxes = std::make_shared<tv::RecordingMessageBox>();
  tv::MessageBox::setBackend(boxes);
  finish(1, 250, true);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = saved;
  full.rlim_cur = 0; // not a byte more in any file: the journal cannot be written
  setrlimit(RLIMIT_FSIZE, &full);
  settle();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(boxes->shown().size(), 1u);
  EXPECT_NE(boxes->shown()[0].text.find("could not be saved"), std::string::npos) << boxes->shown()[0].text;
  EXPECT_EQ(stars(1), 0);
  EXPECT_EQ(easy(2), 0);
  // Room again: going on writes the whole result first.
  tap("next_Button");
  step(0.1f);
  EXPECT_EQ(stars(1), 2);
  EXPECT_EQ(easy(2), 1);
  EXPECT_TRUE(scene->getChildByTag(kMapScreen));
  EXPECT_EQ(boxes->shown().size(), 1u);
  tv::MessageBox::setBackend(nullptr);
}

TEST_F(Results, BoxRewardCodes) {
  // 99 is the cap for BigBomb, so code 12 must leave it there. Gold starts at 7, and codes 13, 20
  // and 60 together bring it to 10.
  exec("update Otherdata set BigBomb = 99, Fruit = 3, Gold = 7");
  Settlement::SaveBoxReward(12);
  EXPECT_EQ(number("select BigBomb from Otherdata"), 99);
  Settlement::SaveBoxReward(14);
  EXPECT_EQ(number("select Fruit from Otherdata"), 4);
  Settlement::SaveBoxReward(13);
  Settlement::SaveBoxReward(20); // names no reward: one gold
  Settlement::SaveBoxReward(60);
  EXPECT_EQ(number("select Gold from Otherdata"), 10);
  Settlement::SaveBoxReward(35); // the quest item, handed out with the stars already
  EXPECT_EQ(number("select P1 from Quest"), 0);
  // Cleared first, so that a 1 afterwards can come only from code 4.
  exec("update MagicBeast set Activation = 0 where ID = 4");
  Settlement::SaveBoxReward(4);
  EXPECT_EQ(number("select Activation from MagicBeast where ID = 4"), 1);
}

TEST_F(Results, LeavingWithTheBoxClosedShowsItsContentsFirst) {
  finish(1, 300, true);
  settle();
  // The box is still closed, so the button first shows what was in it and the map must not exist
  // yet; 3.5 seconds outlast that display.
  tap("next_Button");
  EXPECT_TRUE(find("quest_Panel")->isVisible());
  EXPECT_EQ(g_pMyMap, nullptr);
  step(3.5f);
  EXPECT_NE(g_pMyMap, nullptr);
  EXPECT_EQ(g_pSettlement, nullptr);
}

TEST_F(Results, NextGoesToTheMapWithTheNewStarsAndStage) {
  exec("update MapUnlock set map1 = 2");
  finish(1, 250, true);
  settle();
  tap("next_Button");
  ASSERT_NE(g_pMyMap, nullptr);
  // Gives the map some frames before its buttons are looked at; they are indexed from 0, so index
  // 1 is stage 2 and index 2 the closed stage 3.
  step(0.5f);
  EXPECT_NE(g_pMyMap->m_pStageButton[1], nullptr); // stage 2 is open
  EXPECT_EQ(g_pMyMap->m_pStageButton[2], nullptr);
}

TEST_F(Results, ReplayWithoutStaminaShowsTheLowPictureOnce) {
  // With no points left a replay can't start. The second tap must not stack another picture, which
  // is why the children with tag 100 are counted.
  exec("update Otherdata set Hp = 0");
  finish(1, 150, true);
  settle();
  tap("replay_Button");
  tap("replay_Button");
  int pictures = 0;
  for (tv::Node *child : g_pSettlement->getChildren())
    pictures += child->getTag() == 100;
  EXPECT_EQ(pictures, 1);
  EXPECT_NE(g_pSettlement, nullptr);
  EXPECT_EQ(g_pGTotalLayer, nullptr);
}

TEST_F(Results, ReplaySpendsAPointAndOpensTheStage) {
  exec("update Otherdata set Hp = 2");
  finish(1, 150, true);
  settle();
  tap("replay_Button");
  // The point is taken from the save as the stage opens: 2 - 1 = 1.
  EXPECT_EQ(number("select Hp from Otherdata"), 1);
  EXPECT_NE(g_pGTotalLayer, nullptr);
  EXPECT_EQ(g_pSettlement, nullptr);
}

TEST_F(Results, WithoutItsLayoutTheResultIsSavedAndTheMapFollows) {
  select(1, 250, true);
  tv::test::TestAssets assets; // a folder without "UI/account.json" as the only search path
  SceneSwitch::GameSwitchScene(kResultsScreen, {1, 1});
  step(0.1f);
  EXPECT_EQ(stars(1), 2);
  EXPECT_EQ(easy(2), 1);
  EXPECT_EQ(g_pSettlement, nullptr);
  EXPECT_NE(scene->getChildByTag(kMapScreen), nullptr);
}

} // namespace
