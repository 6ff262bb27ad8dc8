/*
 * Checks what a sprite shows and how large it is, whether its picture comes from a file, a cut of
 * one, or a named frame in SpriteFrameCache. Most tests write a blank picture of a chosen size,
 * build a sprite on it and compare content size, texture rectangle and the quad drawn. One rule
 * runs through them: creating a sprite from something missing gives null, while a bad change to an
 * existing sprite leaves it showing what it showed. Colour layers are covered at the end.
 */
#include "SceneTestSupport.h"

#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace tv::test {
namespace {

class SpriteTest : public SceneTest {};

TEST_F(SpriteTest, TakesTheSizeOfItsPictureAndIsNullWithoutOne) {
  // Width and height differ, so a swapped pair would show.
  writePng("UI/main/gem.png", 71, 65);
  Sprite *sprite = Sprite::create("UI/main/gem.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(71, 65));
  EXPECT_EQ(sprite->getTexture(), TextureCache::shared().textureForKey("UI/main/gem.png"));
  EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 71, 65));
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
  expectRect(sprite->getQuadRect(), Rect(0, 0, 71, 65));

  EXPECT_EQ(Sprite::create("UI/main/none.png"), nullptr);
  // Asking for no picture is not a failure: the result is a usable sprite of zero size.
  Sprite *empty = Sprite::create();
  EXPECT_EQ(empty->getContentSize(), Size());
  EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(SpriteTest, TextureRectCutsThePictureAndRefusesRectsOutsideIt) {
  // A strip of ten digits, 22.4 units each: fractional cells must fit to the last one.
  writePng("UI/fonts/GetScore.png", 224, 34);
  Sprite *digit = Sprite::create("UI/fonts/GetScore.png");
  ASSERT_NE(digit, nullptr);
  // Cell 9 is the tight one: 22.4 × 9 + 22.4 reaches 224, the picture's very edge, where float
  // rounding may land slightly past it and must not count as outside.
  for (int d : {0, 3, 9}) {
    digit->setTextureRect(Rect(22.4f * d, 0, 22.4f, 34));
    expectRect(digit->getTextureRect(), Rect(22.4f * d, 0, 22.4f, 34));
    EXPECT_NEAR(digit->getContentSize().width, 22.4f, 1e-4);
  }
  // This rectangle would end at 242.4 in a picture 224 wide, so it is refused and the sprite keeps
  // cell 9.
  digit->setTextureRect(Rect(220, 0, 22.4f, 34));
  expectRect(digit->getTextureRect(), Rect(22.4f * 9, 0, 22.4f, 34));

  Sprite *part = Sprite::create("UI/fonts/GetScore.png", Rect(0, 0, 25, 20));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getContentSize(), Size(25, 20));
  // 200 + 25 = 225 is one unit too wide, and the rectangle is not trimmed to fit.
  EXPECT_EQ(Sprite::create("UI/fonts/GetScore.png", Rect(200, 0, 25, 34)), nullptr);
}

TEST_F(SpriteTest, SetTextureShowsTheWholeNewPicture) {
  writePng("a.png", 30, 30);
  writePng("b.png", 50, 20);
  Sprite *sprite = Sprite::create("a.png", Rect(0, 0, 10, 10));
  // The 10 × 10 cut belonged to the old picture, so it must not carry over to the new one.
  sprite->setTexture("b.png");
  EXPECT_EQ(sprite->getContentSize(), Size(50, 20));
  EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 50, 20));
  sprite->setTexture("missing.png");
  EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 50, 20));
}

TEST_F(SpriteTest, FramesFromTheCacheByName) {
  writePng("UI/main/gem.png", 142, 71);
  Texture2D *sheet = TextureCache::shared().addImage("UI/main/gem.png");
  // Two square cells side by side fill the 142 × 71 sheet and share its texture, so only the
  // rectangle tells them apart.
  SpriteFrame *a0 = SpriteFrame::create(sheet, Rect(0, 0, 71, 71));
  SpriteFrame *a1 = SpriteFrame::create(sheet, Rect(71, 0, 71, 71));
  SpriteFrameCache::shared().addSpriteFrame(a0, "a0.png");
  SpriteFrameCache::shared().addSpriteFrame(a1, "a1.png");

  Sprite *gem = Sprite::createWithSpriteFrameName("a0.png");
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->getSpriteFrame(), a0);
  EXPECT_TRUE(gem->isFrameDisplayed(a0));
  gem->setSpriteFrame("a1.png");
  EXPECT_TRUE(gem->isFrameDisplayed(a1));
  EXPECT_FALSE(gem->isFrameDisplayed(a0));
  // A frame cut by hand with the same rectangle counts as displayed.
  EXPECT_TRUE(gem->isFrameDisplayed(SpriteFrame::create(sheet, Rect(71, 0, 71, 71))));

  // An unknown name leaves the last frame in place.
  gem->setSpriteFrame("nothing.png");
  EXPECT_TRUE(gem->isFrameDisplayed(a1));
  EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetAndFlipsMirrorIt) {
  writePng("fx.png", 64, 64);
  // A 20 × 10 cut of a 40 × 40 picture, its centre 5 right of and 5 below the picture's.
  SpriteFrame *frame =
      SpriteFrame::create(TextureCache::shared().addImage("fx.png"), Rect(4, 4, 20, 10), {5, -5}, {40, 40});
  // The content size is that of the untrimmed picture. Its centre is (20, 20), the offset moves
  // the cut's centre to (25, 15), and half of 20 × 10 taken off gives the quad's corner (15, 10).
  Sprite *sprite = Sprite::createWithSpriteFrame(frame);
  EXPECT_EQ(sprite->getContentSize(), Size(40, 40));
  expectRect(sprite->getQuadRect(), Rect(15, 10, 20, 10));

  // A flip mirrors the offset about the picture's centre: x becomes 20 - 5 - 10 = 5, and below, y
  // becomes 20 + 5 - 5 = 20.
  sprite->setFlippedX(true);
  EXPECT_TRUE(sprite->isFlippedX());
  expectRect(sprite->getQuadRect(), Rect(5, 10, 20, 10));
  sprite->setFlippedY(true);
  expectRect(sprite->getQuadRect(), Rect(5, 20, 20, 10));
  sprite->setFlippedX(false);
  sprite->setFlippedY(false);
  expectRect(sprite->getQuadRect(), Rect(15, 10, 20, 10));
}

TEST_F(SpriteTest, ColourAndOpacityComeFromTheNodeTree) {
  writePng("a.png", 8, 8);
  Sprite *sprite = Sprite::create("a.png");
  Node *parent = Node::create();
  parent->setCascadeOpacityEnabled(true);
  parent->setOpacity(128);
  parent->addChild(sprite);
  sprite->setColor({17, 255, 255});
  // The parent cascades opacity but not colour, so the sprite's colour stays its own.
  EXPECT_EQ(sprite->getDisplayedColor(), (Color3B{17, 255, 255}));
  EXPECT_EQ(sprite->getDisplayedOpacity(), 128);
}

TEST_F(SpriteTest, ColourLayerFillsTheWindowOrAGivenSize) {
  LayerColor *full = LayerColor::create({0, 0, 0, 200});
  EXPECT_EQ(full->getContentSize(), Director::shared().getWinSize());
  EXPECT_EQ(full->getColor4B(), (Color4B{0, 0, 0, 200}));
  EXPECT_EQ(full->getOpacity(), 200);

  LayerColor *part = LayerColor::create({10, 20, 30, 128}, 300, 100);
  EXPECT_EQ(part->getContentSize(), Size(300, 100));
  EXPECT_EQ(part->getColor(), (Color3B{10, 20, 30}));
  part->setOpacity(0); // a fade acts on the layer's alpha
  EXPECT_EQ(part->getColor4B().a, 0);
}

} // namespace
} // namespace tv::test
