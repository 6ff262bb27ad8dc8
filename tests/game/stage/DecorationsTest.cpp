/*
 * Checks two stage decorations by stepping time: a broken fragment that moves or keeps still by
 * mode and then leaves the board, and looping vines that settle on a picture set that exists.
 */
#include <gtest/gtest.h>

#include "engine/res/SpriteFrameCache.h"
#include "game/stage/Broken.h"
#include "game/stage/VinesAnim.h"
#include "tests/game/stage/StageFixture.h"

namespace {

using DecorationsTest = StageTest;

TEST_F(DecorationsTest, BrokenFragmentFallsFasterAndIsRemovedFromTheBoard) {
  open();
  struct Case {
    int mode;
    bool moves;
  };
  for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    tv::Node *piece = tv::Node::create();
    piece->setPosition(100, 100);
    g_pGameLogic->addChild(piece);
    // Holds a reference, so the piece can still be asked for its parent after the action has
    // removed it from the board.
    tv::Ptr<tv::Node> keep(piece);
    piece->runAction(Broken::create(1.0f, 2, 0, c.mode));
    // Half a second is 30 frames. The bounds below count 29, one frame of slack, which gives x
    // above 160.9 and y below 71.
    step(0.5f);
    if (c.moves) {
      // Sideways at least 2.1 a frame and down at least 1 a frame, both growing.
      EXPECT_GT(piece->getPositionX(), 100 + 2.1f * 29) << c.mode;
      EXPECT_LT(piece->getPositionY(), 100 - 29) << c.mode;
    } else {
      EXPECT_EQ(piece->getPosition(), tv::Vec2(100, 100));
    }
    step(0.6f);
    EXPECT_EQ(piece->getParent(), nullptr) << "mode " << c.mode;
  }
  EXPECT_EQ(Broken::create(-1, 0, 0, 0), nullptr);
}

TEST_F(DecorationsTest, VineSetsAreClampedToThoseThatExist) {
  for (auto [asked, shown] : {std::pair{20, 13}, {0, 1}, {5, 5}}) {
    tv::Ptr<VinesAnim> vines(new VinesAnim(scene, {40, 50}, asked));
    // The pointer holds its own reference; this gives up the one that came with new, so the vines
    // go when the pointer does.
    vines->release();
    EXPECT_EQ(vines->GetSet(), shown) << asked;
    ASSERT_NE(vines->GetSprite(), nullptr) << asked;
    EXPECT_EQ(vines->GetSprite()->getParent(), scene);
    EXPECT_EQ(vines->GetSprite()->getPosition(), tv::Vec2(40, 50));
    std::string first = std::to_string(shown) + "_COMP_0.png";
    EXPECT_NE(tv::SpriteFrameCache::shared().getSpriteFrameByName(first), nullptr) << first;
    step(0.15f * 12); // loops for ever
    EXPECT_GT(vines->GetSprite()->getNumberOfRunningActions(), 0u);
  }
}

} // namespace
