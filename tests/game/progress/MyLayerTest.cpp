/*
 * Checks that the connection overlay keeps touches from the screen below it, both with its spinner
 * and after MyClear. Set-up puts the overlay on a layer whose listener counts touches. That
 * listener has scene graph priority, so the overlay above is asked first, and a count of zero
 * means nothing got through.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "game/progress/MyLayer.h"
#include "tests/support/ScreenTest.h"

namespace {

class MyLayerTest : public tv::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A screen below the overlay that counts the touches it hears.
    below = tv::Layer::create();
    auto *listener = tv::EventListenerTouchOneByOne::create();
    // The comma operator counts the touch and then returns true to claim it.
    listener->onTouchBegan = [this](tv::Touch *, tv::Event *) { return ++touches, true; };
    tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, below);
    scene->addChild(below);
    overlay = MyLayer::create();
    below->addChild(overlay, MyLayer::kZOrder, MyLayer::kTag);
    frame();
  }

  tv::Layer *below = nullptr;
  MyLayer *overlay = nullptr;
  int touches = 0;
};

TEST_F(MyLayerTest, TheSpinnerTurnsOnceASecondAndNothingBelowIsTouched) {
  ASSERT_TRUE(find("connect_Frame"));
  ASSERT_TRUE(find("connect_Word"));
  tv::Node *icon = find("connect_Icon");
  ASSERT_TRUE(icon);
  step(0.25f);
  // At 360 degrees a second, a quarter second gives 90, and a frame of 1/60 s adds 6, hence the
  // tolerance of 7.
  EXPECT_NEAR(icon->getRotation(), 90, 7); // within a frame
  tap(find("connect_Frame"));
  tap(below);
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(overlay->getContentSize().width, tv::Director::shared().getWinSize().width);
}

TEST_F(MyLayerTest, ClearLeavesTheDimLayerThatStillTakesTouches) {
  overlay->MyClear();
  EXPECT_TRUE(overlay->getChildren().empty());
  tap(below);
  EXPECT_EQ(touches, 0);
}

TEST_F(MyLayerTest, TheSynchronisingWordReplacesTheSpinner) {
  overlay->MyConnetShowWord();
  EXPECT_TRUE(find("synchro_Word"));
  EXPECT_FALSE(find("connect_Icon"));
}

} // namespace
