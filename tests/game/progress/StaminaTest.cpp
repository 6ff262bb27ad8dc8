// Stamina: the refill over time, the countdown on the map, spending and buying.
#include <gtest/gtest.h>

#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/progress/MyBuyPower.h"
#include "game/progress/MyMap.h"
#include "game/save/MapProgress.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

// One row for RefillStamina. A point takes 1500 seconds and 5 is the cap; a negative elapsed puts
// the present before the reference. With serviceClock set, such a gap shows one interval (1500)
// instead of 1500 + 600 = 2100.
struct RefillCase {
  int points, elapsed;
  bool serviceClock;
  int expectPoints, expectRemain;
  bool expectChanged;
};

TEST(StaminaRefill, AddsWholeIntervalsUpToTheCap) {
  const int ref = 1'000'000;
  const RefillCase cases[] = {
      {1, 100, false, 1, 1400, false},      // the countdown starts at 23:20
      {3, 4000, false, 5, 1500, true},      // two intervals: 3 + 2
      {0, 1499, false, 0, 1, false},        // one second short
      {0, 1500, false, 1, 1500, true},      // exactly one interval
      {2, 86400 * 3, false, 5, 1500, true}, // a long absence still stops at 5
      {5, 3000, false, 5, 1500, true},      // full: the clock moves on, the points are lost
      {2, -600, false, 2, 2100, false},     // clock set back: a longer countdown, nothing added
      {2, -600, true, 2, 1500, false},      // the service's clock behind: one interval
  };
  for (const RefillCase &c : cases) {
    StaminaRefill r = RefillStamina(c.points, ref, ref + c.elapsed, c.serviceClock);
    EXPECT_EQ(r.points, c.expectPoints) << c.elapsed;
    EXPECT_EQ(r.remain, c.expectRemain) << c.elapsed;
    EXPECT_EQ(r.changed, c.expectChanged) << c.elapsed;
    // The reference moves to the present when the refill reports a change and otherwise stays put.
    // In the 4000-second row it becomes ref + 4000, not ref + 3000, so the 1000 seconds beyond two
    // intervals are dropped and the countdown restarts at 1500.
    EXPECT_EQ(r.reference, c.expectChanged ? ref + c.elapsed : ref) << c.elapsed;
  }
}

// One point costs 10 gold and five cost 50. A refused purchase leaves both numbers alone, as with
// 49 gold for the five. A granted one stops at the cap: 3 + 5 gives 5, for the full 50.
TEST(StaminaBuy, PricesAndCaps) {
  struct Case {
    int gold, points;
    bool five, bought;
    int goldAfter, pointsAfter;
  } cases[] = {
      {60, 0, true, true, 10, 5}, {9, 0, false, false, 9, 0}, {49, 1, true, false, 49, 1},
      {10, 4, false, true, 0, 5}, {50, 3, true, true, 0, 5},  {100, 5, false, true, 90, 5},
  };
  for (Case c : cases) {
    // BuyStamina changes these two in place, so they are copies and the row keeps its starting
    // values for the failure message.
    int gold = c.gold, points = c.points;
    EXPECT_EQ(BuyStamina(gold, points, c.five), c.bought) << c.gold << " " << c.points;
    EXPECT_EQ(gold, c.goldAfter);
    EXPECT_EQ(points, c.pointsAfter);
  }
}

TEST(StaminaCountdown, TwoDigits) {
  EXPECT_EQ(TwoDigits(9), "09");
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(25), "25");
}

class StaminaOnTheMap : public ProgressTest {
protected:
  int now() const { return GetTime(); }
  // Backdates the stored reference by secondsAgo, so the countdown opens at 1500 - secondsAgo
  // while that is under one interval. The save has to be written before the scene switch, because
  // the map takes its points and time from it on opening.
  void openMap(int points, int secondsAgo) {
    exec("update Otherdata set Hp = " + std::to_string(points) +
         ";update LocaTime set dataLastTime = " + std::to_string(now() - secondsAgo));
    SceneSwitch::GameSwitchScene(kMapScreen);
    // ASSERT returns from this helper alone; the calling test goes on after a failure here.
    ASSERT_NE(g_pMyMap, nullptr);
    step(0.2f);
  }
  std::string label(const char *name) const {
    auto *atlas = dynamic_cast<tv::ui::TextAtlas *>(find(name));
    return atlas ? atlas->getString() : "<none>";
  }
  // A missing node counts as not shown, so an EXPECT_FALSE on this also passes when the name is
  // not found.
  bool shown(const char *name) const {
    tv::Node *node = find(name);
    return node && node->isVisible();
  }
  // Whole seconds on the map, one frame a second, the clock moving with them.
  void seconds(int n) {
    for (int i = 0; i < n; ++i)
      frame(1.0f);
  }
};

TEST_F(StaminaOnTheMap, OneIntervalLaterAPointComesBack) {
  openMap(1, 100);
  int reference = number("select dataLastTime from LocaTime");
  EXPECT_EQ(label("power_AtlasLabel"), "1");
  EXPECT_EQ(label("timeMin_AtlasLabel"), "23");
  EXPECT_EQ(label("timeSec_AtlasLabel"), "20");
  // 1400 - 1399 leaves one second, so the point must not have come yet; the next frame completes
  // the interval.
  seconds(1399);
  EXPECT_EQ(label("power_AtlasLabel"), "1");
  EXPECT_EQ(label("timeSec_AtlasLabel"), "01");
  seconds(1);
  EXPECT_EQ(label("power_AtlasLabel"), "2");
  EXPECT_EQ(number("select Hp from Otherdata"), 2);
  // The 100 seconds already gone and the 1400 played make exactly one interval, so the reference
  // has moved by 1500.
  EXPECT_EQ(number("select dataLastTime from LocaTime"), reference + 1500);
  EXPECT_EQ(label("timeMin_AtlasLabel"), "25");
  EXPECT_EQ(g_Hp, 2);
}

TEST_F(StaminaOnTheMap, PointsEarnedWhileAwayComeInOneStep) {
  openMap(3, 4000);
  EXPECT_EQ(label("power_AtlasLabel"), "5");
  EXPECT_EQ(number("select Hp from Otherdata"), 5);
  // The clock may tick between opening the map and this check, hence the tolerance of one second.
  EXPECT_NEAR(number("select dataLastTime from LocaTime"), now(), 1);
  EXPECT_EQ(label("timeMin_AtlasLabel"), "25");
  EXPECT_EQ(label("timeSec_AtlasLabel"), "00");
}

TEST_F(StaminaOnTheMap, FullShowsThePictureAndHidesTheTime) {
  openMap(5, 10);
  EXPECT_TRUE(shown("strength_Image"));
  EXPECT_EQ(dynamic_cast<tv::ui::ImageView *>(find("strength_Image"))->getTextureName(),
            "UI/map/map_strength_full_icon.png");
  EXPECT_FALSE(shown("timeMin_AtlasLabel"));
  EXPECT_FALSE(shown("pointU_Image"));
}

TEST_F(StaminaOnTheMap, NotFullShowsTheCountdown) {
  // Four is the last value below the cap, so this is the boundary to the full picture.
  openMap(4, 10);
  EXPECT_EQ(dynamic_cast<tv::ui::ImageView *>(find("strength_Image"))->getTextureName(),
            "UI/map/map_strength_icon.png");
  EXPECT_TRUE(shown("timeMin_AtlasLabel"));
  EXPECT_TRUE(shown("pointD_Image"));
}

// Works on the save alone, without opening the map. The first call takes 1 to 0 and reports
// success; the second must report failure and leave 0, not -1.
TEST_F(StaminaOnTheMap, SpendingRefusesAtZero) {
  exec("update Otherdata set Hp = 1");
  EXPECT_TRUE(SpendStaminaPoint());
  EXPECT_EQ(number("select Hp from Otherdata"), 0);
  EXPECT_FALSE(SpendStaminaPoint());
  EXPECT_EQ(number("select Hp from Otherdata"), 0);
}

TEST_F(StaminaOnTheMap, BuyingWithTooLittleGoldKeepsTheDialog) {
  // Nine is one short of the cheaper price, so neither purchase is possible.
  exec("update Otherdata set Gold = 9");
  openMap(0, 10);
  SceneSwitch::GameSwitchScene(kBuyStaminaOnMapScreen);
  ASSERT_NE(g_pMyMap->getChildByTag(kBuyStaminaOnMapScreen), nullptr);
  tap("left_Button");
  EXPECT_NE(g_pMyMap->getChildByTag(kBuyStaminaOnMapScreen), nullptr);
  EXPECT_EQ(number("select Gold from Otherdata"), 9);
  EXPECT_EQ(number("select Hp from Otherdata"), 0);
}

TEST_F(StaminaOnTheMap, BuyingFiveAtZeroFillsAndClosesTheDialog) {
  exec("update Otherdata set Gold = 60");
  openMap(0, 10);
  SceneSwitch::GameSwitchScene(kBuyStaminaOnMapScreen);
  tap("right_Button");
  EXPECT_EQ(g_pMyMap->getChildByTag(kBuyStaminaOnMapScreen), nullptr);
  EXPECT_EQ(number("select Gold from Otherdata"), 10);
  EXPECT_EQ(number("select Hp from Otherdata"), 5);
  // The map's own label follows the purchase without the map being opened again.
  EXPECT_EQ(label("power_AtlasLabel"), "5");
  EXPECT_EQ(dynamic_cast<tv::ui::ImageView *>(find("bg_Image"))->getTextureName(),
            "UI/map/map_buyfive_icon.png");
}

TEST_F(StaminaOnTheMap, TheCloseButtonLeavesWithoutBuying) {
  openMap(2, 10);
  SceneSwitch::GameSwitchScene(kBuyStaminaOnMapScreen);
  tap("quit_Button");
  EXPECT_EQ(g_pMyMap->getChildByTag(kBuyStaminaOnMapScreen), nullptr);
  // 500 is the gold of a fresh save, which this test leaves as it is.
  EXPECT_EQ(number("select Gold from Otherdata"), 500);
  EXPECT_EQ(number("select Hp from Otherdata"), 2);
}

} // namespace
