#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <vector>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#if TAVRIN_SDL
#include "engine/render/SdlRenderer.h"
#endif
#include "engine/scene/Sprite.h"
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

#if TAVRIN_SDL // drawn by the software renderer, which a build without SDL (a phone's) has not
// The dim layer darkens what is below, not its own frame, spinner and text: the text drawn
// once more, whole, on top of everything changes none of the pixels where it is solid.
TEST_F(MyLayerTest, TheTextIsDrawnWholeOverTheDimmedScreen) {
  tv::Node *word = find("connect_Word");
  ASSERT_TRUE(word);
  tv::Size win = tv::Director::shared().getWinSize();
  tv::OffscreenRenderer offscreen(int(win.width), int(win.height));
  ASSERT_TRUE(offscreen.ok());
  offscreen.renderer().render(*scene);
  std::vector<uint8_t> shown = offscreen.pixels();

  tv::Sprite *whole = tv::Sprite::create("UI/common/c_connect_word.png");
  ASSERT_TRUE(whole);
  whole->setPosition(word->getParent()->convertToWorldSpace(word->getPosition()));
  scene->addChild(whole, 1 << 20);
  offscreen.renderer().render(*scene);
  std::vector<uint8_t> expected = offscreen.pixels();

  int width = 0, height = 0, channels = 0;
  stbi_uc *picture =
      stbi_load(TAVRIN_BINARY_DIR "/assets/UI/common/c_connect_word.png", &width, &height, &channels, 4);
  ASSERT_TRUE(picture);
  tv::Rect box = whole->getBoundingBox();
  int solid = 0, differing = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      if (picture[(std::size_t(py) * width + px) * 4 + 3] < 250)
        continue;
      ++solid;
      int x = int(box.minX()) + px, y = int(win.height - box.maxY()) + py; // rows from the top
      std::size_t at = (std::size_t(y) * int(win.width) + x) * 4;
      for (int c = 0; c < 3; ++c)
        differing += std::abs(shown[at + c] - expected[at + c]) > 6;
    }
  stbi_image_free(picture);
  EXPECT_GT(solid, 100);
  EXPECT_EQ(differing, 0);
}
#endif

} // namespace
