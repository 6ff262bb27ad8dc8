/*
 * Draws small scenes into an offscreen picture with the software renderer and checks the result.
 * In the first group a test builds nodes, calls render() and reads single design points through
 * at(), comparing them with colours worked out by hand. at() reads the last picture drawn, so
 * render() has to follow each change to the scene. Other tests compare whole frames byte for byte,
 * between numbers of threads and against SDL's own copies. The first fixture lays grey under
 * everything; the last two tests use the bare RenderTest, where uncovered pixels are black.
 */
#include <SDL.h>
#include <stb_image.h>

#include <filesystem>
#include <random>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestAssets.h"

namespace tv::test {
namespace {

// A plain white picture of that size, to tint.
Sprite *solid(float width, float height, Color3B color) {
  int w = int(width), h = int(height);
  Sprite *sprite = Sprite::createWithTexture(
      Texture2D::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)));
  // Each texel is 255 in all channels, so multiplying by the tint gives exactly the tint.
  sprite->setColor(color);
  return sprite;
}

class SdlRendererTest : public RenderTest {
protected:
  // A grey background, so that what is missing shows as grey.
  void SetUp() override {
    RenderTest::SetUp();
    scene->addChild(LayerColor::create(kGrey), -100);
  }
  // The quadrant picture centred on (100, 100), 20 x 20 units.
  Sprite *quadrants() {
    // The picture is written as a PNG and loaded by its path, so these tests go through the
    // decoder as well, unlike those that use solid().
    Sprite *sprite = Sprite::create(writeQuadrants());
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    return sprite;
  }
  // The colours at the quadrants' centres: top left, top right, bottom left, bottom right.
  void expectQuadrants(Color4B topLeft, Color4B topRight, Color4B bottomLeft, Color4B bottomRight) {
    // The sprite covers 90 to 110 each way, so its cells have their centres at 95 and 105. Design
    // y points up, which puts the picture's top row at 105.
    EXPECT_TRUE(near(at(95, 105), topLeft)) << "top left";
    EXPECT_TRUE(near(at(105, 105), topRight)) << "top right";
    EXPECT_TRUE(near(at(95, 95), bottomLeft)) << "bottom left";
    EXPECT_TRUE(near(at(105, 95), bottomRight)) << "bottom right";
  }
};

TEST_F(SdlRendererTest, SpriteShowsItsPictureAtItsPlaceAndNothingElse) {
  quadrants();
  render();
  expectQuadrants(kRed, kGreen, kBlue, kWhite);
  // Five units beyond each edge: a picture drawn too large or in the wrong place would cover one
  // of these points.
  EXPECT_TRUE(near(at(85, 100), kGrey));
  EXPECT_TRUE(near(at(115, 100), kGrey));
  EXPECT_TRUE(near(at(100, 115), kGrey));
  EXPECT_TRUE(near(at(100, 85), kGrey));
}

TEST_F(SdlRendererTest, FlipsAndRotationsTurnThePicture) {
  struct Case {
    bool flipX, flipY;
    float rotation, scaleX;
    Color4B topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {true, false, 0, 1, kGreen, kRed, kWhite, kBlue},
      {false, true, 0, 1, kBlue, kWhite, kRed, kGreen},
      {true, true, 0, 1, kWhite, kBlue, kGreen, kRed},
      // Clockwise: the top-left corner goes to the top right.
      {false, false, 90, 1, kBlue, kRed, kWhite, kGreen},
      {false, false, 180, 1, kWhite, kBlue, kGreen, kRed},
      {false, false, 270, 1, kGreen, kWhite, kRed, kBlue},
      {true, false, 90, 1, kWhite, kGreen, kBlue, kRed},
      // A negative scale mirrors like a flip.
      {false, false, 0, -1, kGreen, kRed, kWhite, kBlue},
  };
  Sprite *sprite = quadrants();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY << " rotation "
                                    << c.rotation << " scaleX " << c.scaleX);
    // Each case sets all four properties, so nothing carries over from the one before.
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    // The flip comes first and the turn second. With flipX and 90 degrees, the flip gives green,
    // red over white, blue; the clockwise turn then brings white to the top left, green to the top
    // right, blue to the bottom left and red to the bottom right.
    sprite->setRotation(c.rotation);
    sprite->setScaleX(c.scaleX);
    render();
    expectQuadrants(c.topLeft, c.topRight, c.bottomLeft, c.bottomRight);
  }
}

TEST_F(SdlRendererTest, TextureRectangleAnchorAndScalePlaceThePart) {
  // The rectangle is in picture pixels counted from the top left, while the sprite is placed with
  // y pointing up.
  Sprite *sprite = Sprite::create(writeQuadrants(), Rect(10, 0, 10, 10)); // the green cell
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(200, 300);
  sprite->setScale(3);
  scene->addChild(sprite);
  render();
  // With its anchor in the corner and a scale of 3 the cell covers 200 to 230 by 300 to 330. The
  // points lie one unit inside and outside, so a wrong edge, or a neighbouring cell filtered in,
  // would show.
  EXPECT_TRUE(near(at(201, 301), kGreen));
  EXPECT_TRUE(near(at(229, 329), kGreen));
  EXPECT_TRUE(near(at(231, 315), kGrey));
  EXPECT_TRUE(near(at(199, 315), kGrey));
}

TEST_F(SdlRendererTest, ColourTintsAndOpacityBlendsDownTheTree) {
  Node *parent = Node::create();
  // A plain Node is told explicitly to pass its opacity on to its children; the sprite's own
  // opacity stays untouched.
  parent->setCascadeOpacityEnabled(true);
  parent->setOpacity(128);
  scene->addChild(parent);
  Sprite *white = solid(40, 40, {255, 255, 255});
  white->setPosition(300, 300);
  parent->addChild(white);
  // A child of the scene and not of the faded node, which shows that the opacity stays within its
  // own branch.
  Sprite *red = solid(40, 40, {255, 0, 0});
  red->setPosition(400, 300);
  scene->addChild(red);
  render();
  // Half of white over grey 128.
  EXPECT_TRUE(near(at(300, 300), {191, 191, 191, 255}));
  EXPECT_TRUE(near(at(400, 300), kRed));
  parent->setOpacity(0);
  render();
  EXPECT_TRUE(near(at(300, 300), kGrey));
}

// One picture shown scaled in several tints: the scaled picture kept for it is tinted
// as each copy is drawn, not once for all.
TEST_F(SdlRendererTest, OneScaledPictureShownInSeveralTints) {
  // The expected colours are source x alpha plus 128 x the rest. Blue at 128 gives 128 x 127 / 255
  // = 64 in red and green and 128 + 64, about 191, in blue. White at 64 gives 64 + 96 = 160.
  struct Case {
    Color3B color;
    uint8_t opacity;
    Color4B expected; // over grey 128
  } cases[] = {{{255, 0, 0}, 255, kRed},
               {{0, 0, 255}, 128, {64, 64, 191, 255}},
               {{255, 255, 255}, 64, {160, 160, 160, 255}}};
  Texture2D *white = Texture2D::createWithPixels(10, 10, std::vector<uint8_t>(400, 255));
  float x = 200;
  for (const Case &c : cases) {
    Sprite *sprite = Sprite::createWithTexture(white);
    sprite->setColor(c.color);
    sprite->setOpacity(c.opacity);
    sprite->setScale(3.5f);
    // The step is added before use, so the sprites stand at 300, 400 and 500. Each is 35 units
    // wide and they do not touch.
    sprite->setPosition(x += 100, 300);
    scene->addChild(sprite);
  }
  for (int frame = 0; frame < 2; ++frame) { // made, then kept
    render();
    // Starts the walk over, so that the checks below visit the same three places in each frame.
    x = 200;
    for (const Case &c : cases)
      EXPECT_TRUE(near(at(x += 100, 300), c.expected)) << x << " in frame " << frame;
  }
}

TEST_F(SdlRendererTest, HigherZOnTopThenLaterOnTopAndNegativeZUnderTheParent) {
  Sprite *low = solid(40, 40, {255, 0, 0});
  Sprite *high = solid(40, 40, {0, 255, 0});
  low->setPosition(300, 300);
  high->setPosition(310, 300);
  // Added first but with the higher z, so the order of adding alone would put the wrong one on
  // top.
  scene->addChild(high, 5);
  scene->addChild(low, 1);
  // Equal z: the one added later is on top.
  Sprite *first = solid(40, 40, {0, 0, 255});
  Sprite *second = solid(40, 40, {255, 255, 255});
  first->setPosition(500, 300);
  second->setPosition(510, 300);
  scene->addChild(first, 2);
  scene->addChild(second, 2);
  // A child below 0 is drawn before its parent.
  // Colour passes down the tree: a white parent leaves its children's own.
  Sprite *parent = solid(40, 40, {255, 255, 255});
  parent->setPosition(700, 300);
  Sprite *under = solid(40, 40, {255, 0, 0});
  Sprite *over = solid(20, 20, {0, 255, 0});
  // Children are placed from the parent's lower left corner, so (20, 20) is its middle. The red
  // child lies exactly behind the parent and must not show at all.
  under->setPosition(20, 20);
  over->setPosition(20, 20);
  parent->addChild(under, -1);
  parent->addChild(over, 1);
  scene->addChild(parent);
  render();
  EXPECT_TRUE(near(at(305, 300), kGreen));
  EXPECT_TRUE(near(at(505, 300), kWhite));
  EXPECT_TRUE(near(at(700, 300), kGreen));
  // Inside the parent but outside the small green child, which covers 690 to 710 by 290 to 310.
  // Red here would mean that the child with z -1 was drawn after its parent.
  EXPECT_TRUE(near(at(685, 285), kWhite));
}

TEST_F(SdlRendererTest, HiddenNodesAndTheirChildrenAreNotDrawn) {
  Sprite *hidden = solid(40, 40, {255, 255, 255});
  hidden->setPosition(300, 300);
  Sprite *child = solid(40, 40, {0, 255, 0});
  // In the parent's coordinates, which puts the child's centre at (340, 300) in the scene, wholly
  // beside the parent. The point there shows the child alone.
  child->setPosition(60, 20);
  hidden->addChild(child);
  scene->addChild(hidden);
  hidden->setVisible(false);
  render();
  EXPECT_TRUE(near(at(300, 300), kGrey));
  EXPECT_TRUE(near(at(340, 300), kGrey));
  hidden->setVisible(true);
  render();
  EXPECT_TRUE(near(at(300, 300), kWhite));
  EXPECT_TRUE(near(at(340, 300), kGreen));
}

TEST_F(SdlRendererTest, ClippingNodeShowsItsChildrenOnlyInsideTheStencil) {
  DrawNode *stencil = DrawNode::create();
  stencil->drawSolidRect({0, 0}, {50, 50}, {1, 1, 1, 1});
  ClippingNode *clip = ClippingNode::create(stencil);
  clip->setPosition(200, 200);
  scene->addChild(clip);
  LayerColor *inside = LayerColor::create(kRed, 100, 100);
  // The layer covers 175 to 275 in the scene and the stencil 200 to 250, so it sticks out of the
  // window on all sides.
  inside->setPosition(-25, -25);
  clip->addChild(inside);
  // A second clip inside the first shows only where both agree.
  DrawNode *inner = DrawNode::create();
  // This stencil spans 40 to 80 in the outer node, whose own window ends at 50. Only 40 to 50 is
  // left, the strip from 240 to 250 in the scene where the blue is looked for.
  inner->drawSolidRect({40, 40}, {80, 80}, {1, 1, 1, 1});
  ClippingNode *nested = ClippingNode::create(inner);
  nested->addChild(LayerColor::create(kBlue, 100, 100));
  clip->addChild(nested);
  // Drawn after the clipping node: not clipped.
  Sprite *after = solid(20, 20, {0, 255, 0});
  after->setPosition(300, 210);
  scene->addChild(after);
  render();
  EXPECT_TRUE(near(at(210, 210), kRed));
  EXPECT_TRUE(near(at(245, 245), kBlue));
  // At 60 in the clipping node's coordinates, so within the inner stencil but past the outer one's
  // end at 50. Blue here would mean that the inner clip replaced the outer one instead of
  // narrowing it.
  EXPECT_TRUE(near(at(260, 260), kGrey)) << "outside both";
  EXPECT_TRUE(near(at(190, 190), kGrey)) << "the red layer's part outside the stencil";
  EXPECT_TRUE(near(at(300, 210), kGreen));
}

TEST_F(SdlRendererTest, TurnedSpritesFadeAndClipLikeTheRest) {
  DrawNode *stencil = DrawNode::create();
  stencil->drawSolidRect({0, 0}, {50, 100}, {1, 1, 1, 1});
  ClippingNode *clip = ClippingNode::create(stencil);
  clip->setPosition(300, 250);
  scene->addChild(clip);
  // A diamond reaching 28 units from (320, 300) each way; the clip cuts its left corner.
  Sprite *diamond = solid(40, 40, {255, 0, 0});
  diamond->setRotation(45);
  diamond->setOpacity(128);
  diamond->setPosition(20, 50);
  clip->addChild(diamond);
  render();
  // Half red over grey: 128 + 64, about 191, in red and 128 x 127 / 255 = 64 in the others.
  Color4B halfRed{191, 64, 64, 255};
  EXPECT_TRUE(near(at(320, 300), halfRed));
  EXPECT_TRUE(near(at(345, 300), halfRed));
  EXPECT_TRUE(near(at(320, 325), halfRed));
  EXPECT_TRUE(near(at(320, 332), kGrey)) << "beyond the top corner";
  // 18 units off in both directions: 36 together, more than the diamond's 28. The unturned square
  // would cover this point, so it shows that the turn took effect.
  EXPECT_TRUE(near(at(338, 318), kGrey)) << "beyond an edge";
  // 24 units left of the centre, which the diamond would reach; the clip begins at 300.
  EXPECT_TRUE(near(at(296, 300), kGrey)) << "left of the clip";
}

TEST_F(SdlRendererTest, ShapesLabelsAtlasesAndProgress) {
  DrawNode *shapes = DrawNode::create();
  Vec2 triangle[3] = {{0, 0}, {60, 0}, {0, 60}};
  shapes->drawPolygon(triangle, 3, {0, 0, 1, 1}, 2, {1, 1, 1, 1});
  shapes->setPosition(100, 400);
  scene->addChild(shapes);

  std::string strip = writeQuadrants(); // 20 x 20: characters '0' and '1' are 10 x 10 cells of the top row
  // A character's cell is its distance from '0', counted along the top row: '1' is the second,
  // green cell and '0' the first, red one.
  LabelAtlas *digits = LabelAtlas::create("101", strip, 10, 10, '0');
  digits->setPosition(300, 400);
  scene->addChild(digits);

  Label *label = Label::create("WWWW", "", 40);
  label->setColor({0, 255, 0});
  label->setPosition(600, 400);
  scene->addChild(label);

  ProgressTimer *bar = ProgressTimer::create(solid(100, 20, {255, 0, 0}));
  bar->setType(ProgressTimer::Type::Bar);
  // The midpoint at the left and a change rate of 1 across and 0 upwards make the bar grow from
  // its left end. At 50 % it covers 100 to 150 of the 100 to 200 it has.
  bar->setMidpoint({0, 0});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(50);
  bar->setPosition(150, 200);
  scene->addChild(bar);
  // No type is set here, so this timer sweeps round as a pie, unlike the bar above.
  ProgressTimer *pie = ProgressTimer::create(solid(40, 40, {255, 255, 255}));
  pie->setPercentage(25);
  pie->setPosition(400, 200);
  scene->addChild(pie);
  render();

  // The triangle's corner is at (100, 400). This point is 10 units in both ways, clear of the
  // border, while (150, 450) lies beyond the slanted side, as 50 + 50 is more than 60.
  EXPECT_TRUE(near(at(110, 410), kBlue));
  EXPECT_TRUE(near(at(100.5f, 430), kWhite)) << "border";
  EXPECT_TRUE(near(at(150, 450), kGrey));

  EXPECT_TRUE(near(at(305, 405), kGreen)); // '1'
  EXPECT_TRUE(near(at(315, 405), kRed));   // '0'
  EXPECT_TRUE(near(at(325, 405), kGreen)); // '1'

  int inked = 0;
  // Walks one row through the label's middle and counts the points close to pure green. The wide
  // slack allows for softened edges, and the low bound below avoids depending on the exact shapes
  // of the font.
  for (float x = label->getBoundingBox().minX(); x < label->getBoundingBox().maxX(); x += 1)
    inked += near(at(x, 400), kGreen, 30) ? 1 : 0;
  EXPECT_GT(inked, 8) << "the label's ink in its colour";

  EXPECT_TRUE(near(at(120, 200), kRed));
  EXPECT_TRUE(near(at(180, 200), kGrey));
  // A quarter, clockwise from twelve o'clock: the top-right square only.
  EXPECT_TRUE(near(at(410, 210), kWhite));
  EXPECT_TRUE(near(at(390, 210), kGrey));
  EXPECT_TRUE(near(at(410, 190), kGrey));
}

TEST_F(SdlRendererTest, DesignSpaceScalesOntoLargerFrames) {
  constexpr float kTall = 1024.f / 615; // a 1024 x 1024 frame filled by height
  // Pixel rows count down from the top, so a design height is subtracted from the frame's. In the
  // 1280 x 720 case the scale is 1.25 and the area 768.75 high, so it starts 24.375 below the
  // frame. The sprite's centre at 200 x 1.25 = 250 is then at row 720 - 225.625 = 494.375.
  struct Case {
    Size frame;
    ResolutionPolicy policy;
    Vec2 pixel;  // where the sprite's centre, design (400, 200), lands; from the top left
    float scale; // pixels a unit
  } cases[] = {
      {{2048, 1230}, ResolutionPolicy::ShowAll, {800, 1230 - 400}, 2},
      {{2048, 1230}, ResolutionPolicy::NoBorder, {800, 1230 - 400}, 2},
      // Bars above and below: 1024 x 615 in the middle of 1024 x 1024.
      {{1024, 1024}, ResolutionPolicy::ShowAll, {400, 1024 - (204.5f + 200)}, 1},
      // Cropped at the sides: the design area is 1705 pixels wide, centred.
      {{1024, 1024},
       ResolutionPolicy::NoBorder,
       {(1024 - 1024 * kTall) / 2 + 400 * kTall, 1024 - 200 * kTall},
       kTall},
      // Cropped above and below: 1280 x 768.75, centred.
      {{1280, 720}, ResolutionPolicy::NoBorder, {500, 720 - (-24.375f + 250)}, 1.25f},
  };
  Sprite *sprite = solid(20, 20, {255, 0, 0});
  sprite->setPosition(400, 200);
  scene->addChild(sprite);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height << " policy "
                                    << int(c.policy));
    setFrame(c.frame.width, c.frame.height, c.policy);
    EXPECT_NEAR(Director::shared().getContentScale(), c.scale, 1e-3);
    // render() makes a new offscreen picture when the frame size changes, which destroys the old
    // one. The reference is therefore taken anew in each round.
    OffscreenRenderer &out = render();
    auto colourAt = [&](float dx, float dy) { return out.pixel(int(c.pixel.x + dx), int(c.pixel.y + dy)); };
    // The sprite reaches 10 units from its centre, so 9 is inside and 11 outside. Multiplied by
    // the scale, the same margins hold at each frame size.
    float inside = 9 * c.scale, outside = 11 * c.scale;
    for (auto [dx, dy] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}}) {
      EXPECT_TRUE(near(colourAt(dx * inside, dy * inside), kRed)) << dx << ", " << dy;
      // Out of the sprite in one direction only, here across and below upwards, so a wrong width
      // and a wrong height are told apart.
      EXPECT_TRUE(near(colourAt(dx * outside, dy * inside), kGrey)) << dx << ", " << dy;
      EXPECT_TRUE(near(colourAt(dx * inside, dy * outside), kGrey)) << dx << ", " << dy;
    }
  }
  // The bars outside the design area stay black.
  setFrame(1024, 1024, ResolutionPolicy::ShowAll);
  // Read as a raw pixel and not through at(): row 100 lies in the upper bar, which is 204.5 pixels
  // high, outside the area that the grey layer fills.
  EXPECT_TRUE(near(render().pixel(500, 100), kBlack));
}

TEST_F(SdlRendererTest, WhatLiesOutsideTheDesignAreaLeavesTheBarsBlack) {
  // A window dragged wider than the design: bars left and right, 128 pixels each.
  setFrame(1280, 615, ResolutionPolicy::ShowAll);
  // Centred on 512, it runs from -188 to 1212 in design units, past both sides of the 1024 wide
  // design area and into the bars.
  Sprite *wide = solid(1400, 100, {255, 0, 0});
  wide->setPosition(512, 300);
  scene->addChild(wide);
  OffscreenRenderer &out = render();
  EXPECT_TRUE(near(out.pixel(640, 315), kRed));
  // The design area covers pixels 128 to 1152. This one is just inside it, and the next two, at
  // 120 and 1160, are just outside.
  EXPECT_TRUE(near(out.pixel(130, 315), kRed));
  EXPECT_TRUE(near(out.pixel(120, 315), kBlack));
  EXPECT_TRUE(near(out.pixel(1160, 315), kBlack));
}

TEST_F(SdlRendererTest, UploadsEachTextureOnceAndForgetsDeadOnes) {
  Texture2D *texture = Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(64, 255));
  Sprite *a = Sprite::createWithTexture(texture);
  Sprite *b = Sprite::createWithTexture(texture);
  scene->addChild(a);
  scene->addChild(b);
  OffscreenRenderer &out = render();
  // The frame size is unchanged, so this draws with the same renderer as before and would show a
  // second upload in the count.
  render();
  EXPECT_EQ(out.renderer().uploadedTextureCount(), 1u);
  EXPECT_NE(texture->rendererHandle(), nullptr);
  a->removeFromParent();
  b->removeFromParent();
  // The raw pointer to the texture must not be used after this, so the check below asks the
  // renderer alone.
  AutoreleasePool::shared().drain(); // the texture dies with its sprites
  EXPECT_EQ(out.renderer().uploadedTextureCount(), 0u);
}

// The pictures a frame shows are decoded before it is drawn, those it does not show are not.
TEST_F(SdlRendererTest, AFrameDecodesOnlyThePicturesItShows) {
  std::string hiddenPath = dir().file("hidden.png"), secondPath = dir().file("second.png");
  Sprite *first = quadrants();
  // Copies under other names give each sprite a file of its own, so one can be taken away without
  // touching the rest.
  std::filesystem::copy_file(first->getTexture()->path(), hiddenPath);
  std::filesystem::copy_file(first->getTexture()->path(), secondPath);
  Sprite *second = Sprite::create(secondPath);
  Sprite *hidden = Sprite::create(hiddenPath);
  for (Sprite *sprite : {second, hidden}) {
    sprite->setPosition(100, 150);
    scene->addChild(sprite);
  }
  hidden->setVisible(false);
  render();
  expectQuadrants(kRed, kGreen, kBlue, kWhite);
  EXPECT_TRUE(near(at(105, 155), kGreen));

  // The hidden picture's file goes before it is shown for the first time. Had the first frame
  // decoded it, the second would draw it without a word in the log.
  std::filesystem::remove(hiddenPath);
  second->setVisible(false);
  hidden->setVisible(true);
  LogCapture logs;
  render();
  ASSERT_EQ(logs.lines.size(), 1u) << "never decoded, so its file was needed";
  EXPECT_NE(logs.lines[0].find("hidden.png"), std::string::npos) << logs.lines[0];
  // The other picture at this place is hidden now, and the one that failed to load draws nothing,
  // so the background is seen.
  EXPECT_TRUE(near(at(105, 155), kGrey));
}

TEST_F(SdlRendererTest, TexturesOutliveTheirRenderer) {
  // The Ptr and the sprite both hold the texture, so it is still alive after the first renderer
  // has gone.
  Ptr<Texture2D> texture = Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(64, 255));
  scene->addChild(Sprite::createWithTexture(texture.get()));
  {
    OffscreenRenderer first(64, 64);
    first.renderer().render(*scene);
    EXPECT_NE(texture->rendererHandle(), nullptr);
  }
  // The destroyed renderer has to clear the handle it left in the texture, or the texture would
  // keep pointing to something already freed.
  EXPECT_EQ(texture->rendererHandle(), nullptr);
  // A second renderer uploads its own copy.
  OffscreenRenderer second(64, 64);
  second.renderer().render(*scene);
  EXPECT_EQ(second.renderer().uploadedTextureCount(), 1u);
}

// Each band draws every call clipped to its rows, and a picture SDL scales itself (too large
// to keep scaled) is drawn whole between them: any number of threads gives the same bytes.
TEST_F(SdlRendererTest, AFrameIsTheSameOnAnyNumberOfThreads) {
  std::string quadrantsFile = writeQuadrants();
  for (int i = 0; i < 80; ++i) {
    Sprite *sprite = Sprite::create(quadrantsFile);
    // Steps of 37 and 53 wrapped at the frame's size scatter the sprites the same way in each run,
    // across the edges between bands and off the output's sides.
    sprite->setPosition(float(i * 37 % 1024), float(i * 53 % 615));
    sprite->setRotation(float(i * 23 % 360));
    sprite->setScale(1 + float(i % 4));
    sprite->setOpacity(uint8_t(120 + i));
    sprite->setFlippedY(i % 3 == 0);
    scene->addChild(sprite, i % 3);
  }
  Sprite *huge = solid(100, 100, {40, 200, 90});
  // 3100 pixels each way, enough to cover the whole frame. Its z of 1 puts it in the midst of the
  // small sprites, whose z runs from 0 to 2, so work in bands has to stop for it and start again.
  huge->setScale(31);
  huge->setOpacity(100);
  huge->setPosition(1200, 0);
  scene->addChild(huge, 1);
  Label *label = Label::create("Bands 12345", "", 30);
  label->setPosition(500, 300);
  scene->addChild(label, 5);
  DrawNode *stencil = DrawNode::create();
  stencil->drawSolidRect({0, 0}, {300, 200}, {1, 1, 1, 1});
  ClippingNode *panel = ClippingNode::create(stencil);
  panel->setPosition(200, 150);
  for (int i = 0; i < 12; ++i) {
    Sprite *sprite = Sprite::create(quadrantsFile);
    // Each sprite is 80 units wide. The first column spans -50 to 30 and the first row -60 to 20,
    // so they are cut by the panel's left and lower edges.
    sprite->setPosition(float(i % 4) * 90 - 10, float(i / 4) * 90 - 20);
    sprite->setScale(4);
    sprite->setFlippedX(i % 2 == 0);
    panel->addChild(sprite);
  }
  scene->addChild(panel, 6);
  DrawNode *shapes = DrawNode::create();
  for (int i = 0; i < 8; ++i)
    shapes->drawSolidRect({float(i * 120), 20}, {float(i * 120 + 70), 600}, {1, 0.8f, 0.2f, 0.4f});
  scene->addChild(shapes, 7);
  std::vector<uint8_t> alone;
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    // A new renderer for each count, so that no upload or scaled picture is carried over from the
    // last one.
    OffscreenRenderer out(1024, 615);
    out.renderer().setDrawThreads(threads);
    out.renderer().render(*scene);
    std::vector<uint8_t> pixels = out.pixels();
    if (alone.empty())
      alone = pixels;
    else
      EXPECT_TRUE(pixels == alone);
  }
}

TEST_F(SdlRendererTest, WritesThePictureAsPng) {
  quadrants();
  OffscreenRenderer &out = render();
  std::string path = dir().file("shot.png");
  ASSERT_TRUE(out.writePng(path));
  int width = 0, height = 0, channels = 0;
  // The 4 asks for RGBA whatever the file holds, so the pixel arithmetic below is right; channels
  // receives the file's own number.
  stbi_uc *png = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 615);
  auto pixel = [&](int x, int y) {
    const stbi_uc *p = png + (size_t(y) * width + x) * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
  };
  // PNG rows count from the top, so design height 105 is row 510, the red cell.
  EXPECT_TRUE(near(pixel(95, 615 - 105), kRed));
  EXPECT_TRUE(near(pixel(0, 0), kGrey));
  stbi_image_free(png);
  EXPECT_FALSE(out.writePng(dir().file("no/such/folder/shot.png")));
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// A picture drawn at its own size shows its own pixels in every part, not
// sampled differently in the two triangles of its quad.
TEST_F(RenderTest, APictureAtItsOwnSizeKeepsItsPixelsAllOver) {
  const int w = 64, h = 48;
  std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t *p = &rgba[(std::size_t(y) * w + x) * 4];
      // A checkerboard of single pixels: any filtering or shift shows at once.
      uint8_t v = (x + y) % 2 ? 255 : 0;
      // Blue tells the column, and 63 x 4 = 252 still fits a byte. A shift by two pixels, which
      // the checkerboard alone would hide, changes blue by 8.
      p[0] = v, p[1] = uint8_t(255 - v), p[2] = uint8_t(x * 4), p[3] = 255;
    }
  std::string path = dir().file("checks.png");
  ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4), 0);
  Sprite *picture = Sprite::create(path);
  ASSERT_NE(picture, nullptr);
  // The anchor in the corner and a whole position put each texel exactly on one output pixel.
  picture->setAnchorPoint({0, 0});
  picture->setPosition(100, 100);
  scene->addChild(picture);
  render();
  // Pixel (x, y) of the picture, counted from its top left, lies at design (100 + x, 100 + h - y).
  for (auto [x, y] :
       {std::pair{5, 40}, std::pair{58, 6}, std::pair{40, 30}, std::pair{10, 10}, std::pair{60, 44}}) {
    const uint8_t *p = &rgba[(std::size_t(y) * w + x) * 4];
    // The half units aim at the middle of the pixel: (5, 40) is read at (105.5, 107.5). The slack
    // is 2 and not the usual 6, as nothing is blended here.
    EXPECT_TRUE(near(at(100 + x + 0.5f, 100 + h - y - 0.5f), Color4B{p[0], p[1], p[2], 255}, 2))
        << x << ", " << y;
  }
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// Copies drawn in bands of rows on several threads give SDL's own copies byte for byte:
// flipped, tinted, faded, from a part of a picture, scaled, clipped and hanging off the output.
// (A tinted or faded one is drawn by AffineBlit, whose blend is SDL's modulated one.)
TEST_F(RenderTest, CopiesInBandsAreSdlsOwnCopiesByteForByte) {
  // A fixed seed, and an engine whose sequence the standard defines, give the same noise in each
  // run, so a failure can be repeated.
  std::mt19937 random(35);
  auto noise = [&](int w, int h, bool opaque) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
      static constexpr uint8_t kAlphas[] = {0, 1, 77, 128, 254, 255, 255};
      // Each fourth byte is the alpha. The chosen values include both ends of the range and their
      // neighbours, where a small difference in rounding would show.
      rgba[i] = i % 4 == 3 ? (opaque ? 255 : kAlphas[random() % 7]) : uint8_t(random());
    }
    return rgba;
  };
  const int kWide = 50, kHigh = 46, kBackWide = 300, kBackHigh = 200;
  const std::vector<uint8_t> picture = noise(kWide, kHigh, false), back = noise(kBackWide, kBackHigh, true);
  struct Case {
    const char *what;
    SDL_Rect part; // of the picture
    int left, top; // where it lands, in output pixels
    int scale;
    bool flipX, flipY;
    SDL_Color tint;
    SDL_Rect clip; // empty for none
  } cases[] = {
      {"plain", {0, 0, kWide, kHigh}, 130, 140, 1, false, false, {255, 255, 255, 255}, {}},
      {"flipped across", {0, 0, kWide, kHigh}, 131, 139, 1, true, false, {255, 255, 255, 255}, {}},
      {"flipped up", {0, 0, kWide, kHigh}, 380, 271, 1, false, true, {255, 255, 255, 140}, {}},
      {"flipped both, tinted", {0, 0, kWide, kHigh}, 260, 233, 1, true, true, {200, 90, 255, 230}, {}},
      {"part, flipped", {7, 5, 31, 37}, 150, 150, 1, true, false, {255, 255, 255, 255}, {}},
      {"part, flipped, clipped",
       {7, 5, 31, 37},
       150,
       150,
       1,
       true,
       true,
       {255, 40, 40, 200},
       {160, 160, 12, 30}},
      {"off the top left, flipped", {0, 0, kWide, kHigh}, -20, -17, 1, true, true, {255, 255, 255, 255}, {}},
      {"off the bottom right", {0, 0, kWide, kHigh}, 1000, 590, 1, true, false, {90, 255, 255, 255}, {}},
      {"black", {0, 0, kWide, kHigh}, 170, 160, 1, false, false, {0, 0, 0, 255}, {}},
      {"all but gone", {0, 0, kWide, kHigh}, 170, 160, 1, false, false, {255, 255, 255, 1}, {}},
      {"ends of the range", {0, 0, kWide, kHigh}, 170, 160, 1, false, true, {1, 254, 0, 254}, {}},
      {"faint, clipped", {3, 2, 40, 40}, 171, 163, 1, true, false, {128, 129, 127, 3}, {150, 170, 40, 5}},
      {"scaled", {0, 0, kWide, kHigh}, 140, 120, 2, false, false, {255, 255, 255, 255}, {}},
      {"scaled, flipped, tinted", {0, 0, kWide, kHigh}, 141, 121, 3, true, false, {30, 255, 170, 201}, {}},
  };
  // The pixels are copied because the SDL side below uploads the same arrays again in each case.
  Ptr<Texture2D> backTexture = Texture2D::createWithPixels(kBackWide, kBackHigh, std::vector<uint8_t>(back));
  Ptr<Texture2D> texture = Texture2D::createWithPixels(kWide, kHigh, std::vector<uint8_t>(picture));
  // Design space is output pixels here, y up.
  auto place = [](Sprite *sprite, int left, int top, int w, int h) {
    // Turns a top left corner with y down into a centre with y up. The plain case, 50 x 46 at
    // (130, 140), is placed at (155, 452).
    sprite->setPosition(left + w / 2.f, 615 - top - h / 2.f);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    scene->removeAllChildren();
    Sprite *under = Sprite::createWithTexture(backTexture.get());
    place(under, 100, 100, kBackWide, kBackHigh);
    scene->addChild(under);
    Node *parent = scene;
    if (c.clip.w > 0) {
      DrawNode *stencil = DrawNode::create();
      // The clip is turned over the same way: {160, 160, 12, 30} becomes 160 to 172 across and 425
      // to 455 upwards.
      stencil->drawSolidRect({float(c.clip.x), float(615 - c.clip.y - c.clip.h)},
                             {float(c.clip.x + c.clip.w), float(615 - c.clip.y)}, {1, 1, 1, 1});
      parent = ClippingNode::create(stencil);
      scene->addChild(parent);
    }
    Sprite *sprite = Sprite::createWithTexture(texture.get(), Rect(c.part.x, c.part.y, c.part.w, c.part.h));
    sprite->setScale(float(c.scale));
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    sprite->setColor({c.tint.r, c.tint.g, c.tint.b});
    sprite->setOpacity(c.tint.a);
    place(sprite, c.left, c.top, c.part.w * c.scale, c.part.h * c.scale);
    parent->addChild(sprite);
    OffscreenRenderer out(1024, 615);
    ASSERT_TRUE(out.ok());
    out.renderer().setDrawThreads(5); // bands of about 30 rows: the picture crosses a few
    out.renderer().render(*scene);
    std::vector<uint8_t> banded = out.pixels();

    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 615, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    auto upload = [&](const std::vector<uint8_t> &rgba, int w, int h) {
      SDL_Texture *t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      std::vector<uint8_t> argb(rgba.size());
      // RGBA32 means bytes in that order in memory, while ARGB8888 is a packed 32 bit value, so
      // the bytes have to be rearranged for the texture.
      SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, SDL_PIXELFORMAT_ARGB8888,
                        argb.data(), w * 4);
      SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      return t;
    };
    SDL_Texture *sdlBack = upload(back, kBackWide, kBackHigh), *sdlPicture = upload(picture, kWide, kHigh);
    // The engine's scene has no backdrop here beyond the noise picture, so the reference starts
    // from the same opaque black.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_Rect backRect{100, 100, kBackWide, kBackHigh};
    SDL_RenderCopy(sdl, sdlBack, nullptr, &backRect);
    // Set after the noise has been copied, because in the scene that picture is outside the
    // clipping node as well.
    if (c.clip.w > 0)
      SDL_RenderSetClipRect(sdl, &c.clip);
    SDL_SetTextureColorMod(sdlPicture, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(sdlPicture, c.tint.a);
    SDL_Rect dest{c.left, c.top, c.part.w * c.scale, c.part.h * c.scale};
    int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyEx(sdl, sdlPicture, &c.part, &dest, 0, nullptr, SDL_RendererFlip(flip));
    // SDL may queue its drawing commands, and the surface is read directly below, so they must be
    // carried out first.
    SDL_RenderFlush(sdl);
    std::vector<uint8_t> own(banded.size());
    SDL_ConvertPixels(1024, 615, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, own.data(), 1024 * 4);
    // Destroying the renderer also frees the textures made with it. It goes before the surface it
    // draws on.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < own.size(); ++i)
      if (own[i] != banded[i] && differ++ == 0)
        first = i / 4;
    EXPECT_EQ(differ, 0u) << "first at " << first % 1024 << ", " << first / 1024;
  }
}

} // namespace
} // namespace tv::test
