#include <gtest/gtest.h>

#include "engine/res/SpriteFrameCache.h"
#include "game/board/Broken.h"
#include "game/stage/VinesAnim.h"
#include "tests/game/stage/StageFixture.h"
#include "tests/support/CaseName.h"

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

// What breaks on the board leaves pieces that fall away and are gone two seconds later.
struct Breaking {
  friend void PrintTo(const Breaking &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  std::vector<StageTest::Code> cells;
  int pieces; // four a thing broken
};

class FragmentTest : public StageTest, public ::testing::WithParamInterface<Breaking> {};

// The falling pieces on the board.
std::vector<tv::Ptr<tv::Node>> fragments() {
  std::vector<tv::Ptr<tv::Node>> pieces;
  for (tv::Node *child : g_pGameLogic->getChildren())
    if (child->getTag() == GameLogic::kFragmentTag && child->getNumberOfRunningActions() > 0)
      pieces.emplace_back(child);
  return pieces;
}

TEST_P(FragmentTest, PiecesFallAwayAndGo) {
  open();
  setGrid(gridWith(GetParam().cells));
  GameLogic &board = *g_pGameLogic;
  const std::string name = GetParam().name;
  if (name == "Chain")
    board.DeleteRandomGem({3, 3}); // the chain of (3, 3) breaks
  else if (name == "WoodenBlocks")
    board.StonesDetection(); // the two blocks strike each other and the cell between
  else
    board.IseLiminateGem(at(1, 1), false); // the three 1s of row 1 match
  step(0.7f);
  std::vector<tv::Ptr<tv::Node>> pieces = fragments();
  EXPECT_GE(pieces.size(), static_cast<size_t>(GetParam().pieces));
  for (const tv::Ptr<tv::Node> &piece : pieces)
    EXPECT_LT(piece->getPositionY(), 560) << "a piece flies off and falls";
  step(2.0f);
  for (const tv::Ptr<tv::Node> &piece : pieces)
    EXPECT_EQ(piece->getParent(), nullptr) << "a piece is still on the board after its two seconds";
}

INSTANTIATE_TEST_SUITE_P(
    Things, FragmentTest,
    ::testing::Values(Breaking{"Chain", {{3, 3, "3c"}}, 4},
                      Breaking{"WoodenBlocks", {{1, 2, "21"}, {3, 2, "21"}}, 8},
                      Breaking{"Gems", {{0, 1, "1"}, {1, 1, "1"}, {2, 1, "1"}, {3, 1, "2"}}, 12}),
    tv::test::CaseName());

TEST_F(DecorationsTest, AStageLeftWhilePiecesFallTakesThemAlong) {
  open();
  setGrid(gridWith({{3, 3, "3c"}}));
  g_pGameLogic->DeleteRandomGem({3, 3});
  step(0.2f);
  ASSERT_FALSE(fragments().empty());
  stage->removeFromParent(); // the pieces' actions stop as the stage is cleaned up
  stage = nullptr;
  step(0.5f);
  SUCCEED();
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
