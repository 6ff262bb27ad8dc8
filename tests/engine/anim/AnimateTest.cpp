/*
 * Plays short animations on a sprite and checks which picture it shows after each frame time. The
 * fixture makes three frames of different widths and a sprite that starts on a fourth picture, and
 * shown() turns the sprite's current frame into an index. Tests gather these indexes over several
 * frames and compare the whole list, which covers the order, the boundaries and what stays at the
 * end. The rest cover restoring the earlier picture and input without frames or without a sprite.
 */
#include "tests/engine/scene/SceneTestSupport.h"

#include <string>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/anim/Animate.h"
#include "engine/anim/Animation.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace tv::test {
namespace {

class AnimateTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Numbered pictures of different widths, so the shown frame can be told by size.
    for (int i = 0; i < 3; ++i) {
      std::string name = "UI/main/pr06/pr06_" + std::to_string(i + 1) + ".png";
      // The widths are 10, 20 and 30, so the content size also tells which frame is shown.
      writePng(name, 10 * (i + 1), 8);
      frames.push_back(SpriteFrame::createWithTexture(TextureCache::shared().addImage(name)));
      held.emplace_back(frames.back());
    }
    writePng("still.png", 5, 5);
    // This picture is none of the three frames, so shown() gives -1 until an animation has run.
    sprite = Sprite::create("still.png");
    scene->addChild(sprite);
  }

  // Which of the frames the sprite shows: 0..2, or -1 for none of them.
  int shown() const {
    for (size_t i = 0; i < frames.size(); ++i)
      if (sprite->isFrameDisplayed(frames[i]))
        return int(i);
    return -1;
  }

  std::vector<SpriteFrame *> frames;
  std::vector<Ptr<SpriteFrame>> held; // the frames outlive the autorelease pool's drains
  // Kept alive by the scene.
  Sprite *sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLast) {
  Animate *animate = Animate::create(Animation::createWithSpriteFrames(frames, 0.25f));
  ASSERT_NE(animate, nullptr);
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.75f);
  sprite->runAction(animate);
  // Running the action does not change the sprite yet; the first frame does.
  EXPECT_EQ(shown(), -1);

  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    frame(0.125f);
    seen.push_back(shown());
  }
  // Times 0.125, 0.25, ... 1.0: frame 1 from 0.25, frame 2 from 0.5, then it stays.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 2}));
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(sprite->getContentSize(), Size(30, 8));
}

TEST_F(AnimateTest, FrameBoundariesHoldOnSixtyFramesASecond) {
  sprite->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
  std::vector<int> seen;
  // 18 frames make 0.3 s. The 6th, 12th and 18th end on a boundary, where the next picture must
  // already show; at 0.3 s there is none left, so the last one stays.
  for (int i = 0; i < 18; ++i) {
    frame(1.f / 60);
    if (i % 6 == 5)
      seen.push_back(shown()); // at 0.1, 0.2 and 0.3 s
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
}

TEST_F(AnimateTest, LoopsRunThroughTheFramesAgain) {
  // Two loops of 0.75 s last 1.5 s. At 0.75 s the second loop begins and shows frame 0; at 1.5 s
  // nothing follows, so frame 2 stays.
  Animation *animation = Animation::createWithSpriteFrames(frames, 0.25f, 2);
  Animate *animate = Animate::create(animation);
  EXPECT_FLOAT_EQ(animate->getDuration(), 1.5f);
  sprite->runAction(animate);
  std::vector<int> seen;
  for (int i = 0; i < 7; ++i) {
    frame(0.25f);
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 2, 2}));
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RepeatedForeverItNeverStops) {
  // Unlike a single run, reaching 0.75 s shows frame 0 at once, because the next pass starts
  // within the same frame.
  sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.25f))));
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    frame(0.25f);
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, RestoresTheEarlierFrameOnlyWhenAsked) {
  // Held here because the sprite lets go of this frame as soon as the animation shows another.
  Ptr<SpriteFrame> still = sprite->getSpriteFrame();
  Ptr<Animation> animation = Animation::createWithSpriteFrames(frames, 0.25f);
  sprite->runAction(Animate::create(animation.get()));
  step(1);
  EXPECT_EQ(shown(), 2);

  animation->setRestoreOriginalFrame(true);
  Animate *restoring = Animate::create(animation.get());
  // Puts the still picture back first, since the first run left frame 2 on the sprite and that
  // would be the one restored.
  sprite->setSpriteFrame(still.get());
  sprite->runAction(restoring);
  frame(0.3f);
  EXPECT_EQ(shown(), 1);
  // Stopped at 0.3 s, in the middle of the run, the action still gives the earlier picture back,
  // and its size with it.
  sprite->stopAction(restoring);
  EXPECT_TRUE(sprite->isFrameDisplayed(still.get()));
  EXPECT_EQ(sprite->getContentSize(), Size(5, 5));
}

TEST_F(AnimateTest, NeedsFramesAndASprite) {
  EXPECT_EQ(Animate::create(nullptr), nullptr);
  // A list with nothing but null leaves no frames, so there is nothing to animate.
  EXPECT_EQ(Animate::create(Animation::createWithSpriteFrames({nullptr}, 0.1f)), nullptr);
  // Null frames are dropped from a mixed list, and a loop count of 0 is raised to 1.
  Animation *skipsNull = Animation::createWithSpriteFrames({frames[0], nullptr, frames[1]}, 0.1f, 0);
  EXPECT_EQ(skipsNull->getFrames().size(), 2u);
  EXPECT_EQ(skipsNull->getLoops(), 1u);

  Node *plain = Node::create();
  scene->addChild(plain);
  plain->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
  step(0.5f); // nothing to show the frames on: it just runs out
  EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace tv::test
