#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/CaseName.h"

namespace tv {
namespace {

struct ScreenCase {
  friend void PrintTo(const ScreenCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  Size frame;
  ResolutionPolicy policy;
  Size visibleSize;
  Vec2 visibleOrigin;
};

class DirectorScreens : public ::testing::TestWithParam<ScreenCase> {
protected:
  void TearDown() override {
    Director::shared().setFrameSize({1024, 615});
    Director::shared().setDesignResolutionSize(1024, 615, ResolutionPolicy::ShowAll);
  }
};

TEST_P(DirectorScreens, VisibleAreaFollowsThePolicy) {
  const ScreenCase &c = GetParam();
  Director &d = Director::shared();
  d.setFrameSize(c.frame);
  d.setDesignResolutionSize(1024, 615, c.policy);
  EXPECT_EQ(d.getWinSize(), Size(1024, 615));
  EXPECT_NEAR(d.getVisibleSize().width, c.visibleSize.width, 1e-2);
  EXPECT_NEAR(d.getVisibleSize().height, c.visibleSize.height, 1e-2);
  EXPECT_NEAR(d.getVisibleOrigin().x, c.visibleOrigin.x, 1e-2);
  EXPECT_NEAR(d.getVisibleOrigin().y, c.visibleOrigin.y, 1e-2);
  // The frame-to-window ratios the game keeps for pixel clipping.
  EXPECT_FLOAT_EQ(d.getFrameSize().width / d.getWinSize().width, c.frame.width / 1024);
}

// NoBorder scales by the larger ratio and crops the other axis. At 1280 × 720 that is 1.25, which
// leaves 720 / 1.25 = 576 of 615 and an origin of (615 − 576) / 2 = 19.5. At 1024 × 768 it is 768
// / 615, which leaves 820 of 1024 and an origin of 102. ShowAll keeps the whole design visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorScreens,
    ::testing::Values(
        // 1280 × 720: 1.25 wide, 720/615 ≈ 1.1707 high.
        ScreenCase{"wide_no_border", {1280, 720}, ResolutionPolicy::NoBorder, {1024, 576}, {0, 19.5f}},
        ScreenCase{"wide_show_all", {1280, 720}, ResolutionPolicy::ShowAll, {1024, 615}, {0, 0}},
        // 4:3 tablet: narrower than the design.
        ScreenCase{"tablet_no_border", {1024, 768}, ResolutionPolicy::NoBorder, {820, 615}, {102, 0}},
        ScreenCase{"tablet_show_all", {1024, 768}, ResolutionPolicy::ShowAll, {1024, 615}, {0, 0}}),
    tv::test::CaseName());

TEST(Director, ScreenScaleOfA1280By720Frame) {
  Director &d = Director::shared();
  d.setFrameSize({1280, 720});
  d.setDesignResolutionSize(1024, 615, ResolutionPolicy::NoBorder);
  EXPECT_FLOAT_EQ(d.getFrameSize().width / d.getWinSize().width, 1.25f);
  EXPECT_NEAR(d.getFrameSize().height / d.getWinSize().height, 1.1707, 1e-4);
  // The top-left frame pixel is the visible area's top-left corner.
  Vec2 topLeft = d.convertToGL({0, 0});
  EXPECT_NEAR(topLeft.x, 0, 1e-3);
  // Frame y runs down and design y runs up, so y = 0 lands at 19.5 + 576 = 595.5.
  EXPECT_NEAR(topLeft.y, 615 - 19.5f, 1e-3);
  // 360 / 1.25 = 288 below the top edge at 595.5 gives 307.5.
  Vec2 centre = d.convertToGL({640, 360});
  EXPECT_NEAR(centre.x, 512, 1e-3);
  EXPECT_NEAR(centre.y, 307.5f, 1e-3);
  d.setFrameSize({1024, 615});
  d.setDesignResolutionSize(1024, 615, ResolutionPolicy::ShowAll);
}

TEST(Director, PauseStopsTimersButNotTheFrameCount) {
  Director &d = Director::shared();
  d.reset();
  Scene *scene = Scene::create();
  d.runWithScene(scene);
  int runs = 0;
  scene->schedule([&](float) { ++runs; }, "t", 0);
  d.pause();
  d.step(0.1f);
  EXPECT_EQ(runs, 0);
  d.resume();
  d.step(0.1f);
  EXPECT_EQ(runs, 1);
  // The paused step counts as a frame too; reset() at the top makes the count start from zero.
  EXPECT_EQ(d.getTotalFrames(), 2u);
  d.reset();
}

// An untouched screen's decorative loops stop where the host asks for it, and only those: the
// game's own work goes on, what the game paused itself stays paused, input starts them again.
TEST(Director, AmbientLoopsGoStillWithoutInputAndComeBackWithIt) {
  Director &d = Director::shared();
  d.reset();
  Scene *scene = Scene::create();
  d.runWithScene(scene);
  Node *glow = Node::create(), *spark = Node::create(), *held = Node::create(), *game = Node::create();
  glow->setAmbient(true);
  scene->addChild(glow);
  glow->addChild(spark);
  glow->addChild(held);
  scene->addChild(game);
  for (Node *node : {glow, spark, held, game})
    node->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
  held->pause();
  int timerRuns = 0;
  game->schedule([&](float) { ++timerRuns; }, "t", 1);
  auto moved = [](Node *node, float before) { return node->getPosition().x != before; };

  d.step(0.5f); // no stillness asked for: all runs
  EXPECT_EQ(d.secondsUntilDue(), 0);
  d.setStillAfter(1);
  d.step(0.5f);
  EXPECT_TRUE(d.isStill());
  float glowX = glow->getPosition().x, sparkX = spark->getPosition().x, gameX = game->getPosition().x;
  d.step(0.5f);
  EXPECT_FALSE(moved(glow, glowX));
  EXPECT_FALSE(moved(spark, sparkX));
  EXPECT_TRUE(moved(game, gameX));
  EXPECT_EQ(timerRuns, 1);

  game->stopAllActions();
  EXPECT_NEAR(d.secondsUntilDue(), 0.5, 1e-6); // only the game's timer is due
  game->unscheduleAllCallbacks();
  EXPECT_TRUE(std::isinf(d.secondsUntilDue()));

  d.getEventDispatcher().queueTouchBegan(0, {1, 1});
  EXPECT_EQ(d.secondsUntilDue(), 0); // the input waits for its frame
  d.step(0.1f);
  EXPECT_FALSE(d.isStill());
  glowX = glow->getPosition().x, sparkX = spark->getPosition().x;
  float heldX = held->getPosition().x;
  d.step(0.1f);
  EXPECT_TRUE(moved(glow, glowX));
  EXPECT_TRUE(moved(spark, sparkX));
  EXPECT_FALSE(moved(held, heldX));

  // Input the game never hears (a pointer moving) counts as well.
  d.step(1);
  EXPECT_TRUE(d.isStill());
  d.noteActivity();
  EXPECT_FALSE(d.isStill());
  EXPECT_EQ(d.secondsUntilDue(), 0);

  // So does new work the game starts by itself (a hero's defeat at a time-out): the loops
  // run again at once, and go still again after a while.
  d.step(1);
  ASSERT_TRUE(d.isStill());
  game->runAction(MoveBy::create(0.2f, {5, 0}));
  d.step(0.1f);
  EXPECT_FALSE(d.isStill());
  glowX = glow->getPosition().x;
  d.step(0.1f);
  EXPECT_TRUE(moved(glow, glowX));
  d.step(1);
  EXPECT_TRUE(d.isStill());
  d.reset();
}

} // namespace
} // namespace tv
