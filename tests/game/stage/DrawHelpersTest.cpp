/*
 * Checks the drawing helpers in a bare scene, with no stage open: the loaders that build animated
 * sprites from numbered files or a sheet, their release calls, the digit count, the clipping
 * window and the shake action. The pictures are written by the tests themselves with widths that
 * tell the frames apart. A loaded sprite is added to the scene by the test, advanced with step(),
 * and handed back by the address of its pointer.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/scene/ClippingNode.h"
#include "game/common/DrawFunction.h"
#include "game/stage/ShakeAction.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestAssets.h"

namespace {

class DrawHelpersTest : public tv::test::EngineTest {
protected:
  // The base set-up comes first, then spark1 to spark3 are written 10, 20 and 30 pixels wide,
  // which is what frameOf relies on.
  void SetUp() override {
    EngineTest::SetUp();
    for (int i = 1; i <= 3; ++i)
      assets.writePng("fx/spark" + std::to_string(i) + ".png", 10 * i, 8);
  }
  // The caches are cleared once the scene is down, so that pictures cached here are not found by a
  // later test under the same names.
  void TearDown() override {
    EngineTest::TearDown();
    tv::test::TestAssets::clearCaches();
  }
  // The width of the picture a sprite shows: which numbered frame it is on.
  static int frameOf(tv::Sprite *sprite) {
    return static_cast<int>(sprite->getTextureRect().size.width / 10);
  }

  tv::test::TestAssets assets;
  tv::Ptr<DrawFunction> draw{DrawFunction::create()};
};

TEST_F(DrawHelpersTest, NumberedPicturesLoopForEver) {
  // A pass count of 0 means endless, so there is no last pass and no callback is given.
  tv::Sprite *sprite = draw->LoadAnimationSprite("fx/spark", 1, 3, 0, nullptr, nullptr, nullptr, 0.1f);
  ASSERT_NE(sprite, nullptr);
  scene->addChild(sprite);
  std::vector<int> seen;
  // Each sample is taken before its step, at 0, 0.1 and so on up to 0.6 s; seven samples show the
  // wrap from frame 3 to frame 1 twice.
  for (int i = 0; i < 7; ++i) {
    seen.push_back(frameOf(sprite));
    step(0.1f);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  DrawFunction::ReleaseAnimationSprite(&sprite);
}

TEST_F(DrawHelpersTest, RepeatedPassesCallBackOnceAfterTheLast) {
  tv::Node *target = tv::Node::create();
  scene->addChild(target);
  int calls = 0;
  int payload = 7;
  tv::Sprite *sprite = draw->LoadAnimationSprite(
      "fx/spark", 1, 3, 2, target,
      [&](tv::Node *t, tv::Node *s, void *data) {
        ++calls;
        EXPECT_EQ(t, target);
        // The sprite is captured by reference because the loader has not returned when the lambda
        // is made; by the time it runs, the variable holds the result.
        EXPECT_EQ(s, sprite);
        EXPECT_EQ(*static_cast<int *>(data), 7);
      },
      &payload, 0.1f);
  ASSERT_NE(sprite, nullptr);
  scene->addChild(sprite);
  // Two passes of three frames at 0.1 s take 0.6 s: no call at 0.55 s, one at 0.65 s, and still
  // one a second later.
  step(0.55f);
  EXPECT_EQ(calls, 0);
  step(0.1f);
  EXPECT_EQ(calls, 1);
  step(1.0f);
  EXPECT_EQ(calls, 1);
  DrawFunction::ReleaseAnimationSprite(&sprite);
}

TEST_F(DrawHelpersTest, LoadersRefuseMissingPicturesAndTooManyFrames) {
  // One missing picture in the range refuses the whole animation, unlike the sheet loader, which
  // makes do with the frames it finds.
  EXPECT_EQ(draw->LoadAnimationSprite("fx/spark", 1, 4, 0), nullptr) << "spark4.png is missing";
  EXPECT_EQ(draw->LoadAnimationSprite("fx/spark", 1, 101, 0), nullptr);
  EXPECT_EQ(draw->LoadAnimationSpriteToPlist("fx/none.plist", "fx/none.png", "x", 0, 3, 0), nullptr);
  EXPECT_EQ(draw->LoadAnimationSpriteforGem("no-such-frame.png"), nullptr);
  tv::Sprite *empty = nullptr;
  DrawFunction::ReleaseAnimationSprite(&empty); // an empty slot is fine
  DrawFunction::ReleaseToPlistAll(&empty);
}

TEST_F(DrawHelpersTest, SheetFramesStartOnTheLastFoundAndRelease) {
  assets.writePng("sheet/s.png", 40, 10);
  assets.writeFile("sheet/s.plist", R"({"frames": {"s_0.png": {"x": 0, "y": 0, "w": 10, "h": 10},
                                                   "s_1.png": {"x": 10, "y": 0, "w": 20, "h": 10}}})");
  // Frames 0 to 5 are asked for but the sheet has only s_0 and s_1. Their widths, 10 and 20, show
  // which one the sprite starts on.
  tv::Sprite *sprite = draw->LoadAnimationSpriteToPlist("sheet/s.plist", "sheet/s.png", "s_", 0, 5, 0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize().width, 20) << "starts on s_1, the last frame found";
  // Releasing with the sheet's name also drops its frames from the shared cache, so a later lookup
  // by frame name finds nothing.
  DrawFunction::ReleaseToPlist(&sprite, "sheet/s.plist");
  EXPECT_EQ(tv::SpriteFrameCache::shared().getSpriteFrameByName("s_0.png"), nullptr);
}

TEST_F(DrawHelpersTest, DigitsOfANumber) {
  struct Case {
    int n, digits;
  };
  // Zero and negative numbers count as one digit, and the count stops at nine: 2000000000 has ten
  // digits but gives 9.
  for (Case c : {Case{0, 1}, Case{-5, 1}, Case{9, 1}, Case{10, 2}, Case{100, 3}, Case{999999999, 9},
                 Case{2000000000, 9}})
    EXPECT_EQ(DrawFunction::GetIntDigits(c.n), c.digits) << c.n;
}

TEST_F(DrawHelpersTest, ClippingWindowCentresTheContent) {
  tv::Node *content = tv::Node::create();
  content->setContentSize({300, 300});
  draw->SetVisRect(scene, content, 120, 80, 30, 40, 5);
  auto *clip = dynamic_cast<tv::ClippingNode *>(scene->getChildByTag(DrawFunction::kClipTag));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->getPosition(), tv::Vec2(30, 40));
  EXPECT_EQ(clip->getContentSize(), tv::Size(120, 80));
  EXPECT_EQ(clip->getLocalZOrder(), 5);
  auto *stencil = dynamic_cast<tv::DrawNode *>(clip->getStencil());
  ASSERT_NE(stencil, nullptr);
  // The stencil is in the clip node's own coordinates, so it starts at 0, 0; the offset of 30, 40
  // belongs to the node alone.
  EXPECT_EQ(stencil->getShapeBounds(), tv::Rect(0, 0, 120, 80));
  EXPECT_EQ(clip->getChildByTag(DrawFunction::kContentTag), content);
  // Half of 120 by 80 is 60, 40. With its anchor in the middle, the 300 by 300 content sticks out
  // evenly, 90 at each side and 110 above and below, and is cut there.
  EXPECT_EQ(content->getPosition(), tv::Vec2(60, 40));
  EXPECT_EQ(content->getAnchorPoint(), tv::Vec2(0.5f, 0.5f));
}

TEST_F(DrawHelpersTest, ShakeSlidesBackAndAlwaysEndsAtItsStart) {
  tv::Node *box = tv::Node::create();
  box->setPosition(50, 60);
  scene->addChild(box);
  box->runAction(ShakeAction::create(1.0f, 10, 0, 1));
  // A frame of no length applies the action's first position. Mode 1 starts the full 10 to the
  // right, at 60, is half way back at 55 after 0.5 s, and rests at 50 once its second is over.
  frame(0);
  EXPECT_NEAR(box->getPositionX(), 60, 0.2f);
  step(0.5f);
  EXPECT_NEAR(box->getPositionX(), 55, 0.2f);
  step(0.6f);
  EXPECT_EQ(box->getPosition(), tv::Vec2(50, 60));

  // Modes 0 and 2 move at random; the fixed seed keeps the offsets the same from run to run, so a
  // chance offset of nothing cannot fail the test now and then.
  srand48(3);
  for (int mode : {0, 2}) {
    tv::Action *shake = box->runAction(ShakeAction::create(2.0f, 8, 8, mode));
    step(0.5f);
    EXPECT_NE(box->getPosition(), tv::Vec2(50, 60)) << mode;
    EXPECT_LE(std::abs(box->getPositionX() - 50), 8) << mode;
    box->stopAction(shake); // stopped early: back exactly where it began
    EXPECT_EQ(box->getPosition(), tv::Vec2(50, 60)) << mode;
  }
  // Stopping restores the position exactly, but a small tilt is accepted: 0.3 degrees either way,
  // where 359.7 stands for -0.3.
  EXPECT_TRUE(box->getRotation() == 0.0f || box->getRotation() == 0.3f || box->getRotation() == 359.7f);
}

} // namespace
