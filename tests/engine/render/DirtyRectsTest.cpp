#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/base/Format.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tv::test {
namespace {

// Pixels that differ from their neighbours everywhere, so that any shift,
// resampling or missed redraw changes bytes.
Texture2D *noise(int width, int height, uint32_t seed) {
  std::vector<uint8_t> rgba(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    rgba[i] = uint8_t(seed >> 24);
  }
  for (std::size_t i = 3; i < rgba.size(); i += 8)
    rgba[i] = 255; // half the pixels opaque, half see-through in all degrees
  return Texture2D::createWithPixels(width, height, std::move(rgba));
}

long area(const std::vector<SDL_Rect> &rects) {
  long sum = 0;
  for (const SDL_Rect &r : rects)
    sum += long(r.w) * r.h;
  return sum;
}

class DirtyRectsTest : public RenderTest {
protected:
  // The window's way (only what changed) and the screenshot's (all of it), side by side.
  void makeRenderers() {
    Size frame = Director::shared().getFrameSize();
    incremental_ = std::make_unique<OffscreenRenderer>(int(frame.width), int(frame.height));
    whole_ = std::make_unique<OffscreenRenderer>(int(frame.width), int(frame.height));
    ASSERT_TRUE(incremental_->ok() && whole_->ok());
    incremental_->renderer().setIncremental(true);
  }
  // Draws the frame both ways; false when the pictures differ anywhere.
  bool drawBothAndCompare() {
    incremental_->renderer().render(*scene);
    whole_->renderer().render(*scene);
    return incremental_->pixels() == whole_->pixels();
  }
  const std::vector<SDL_Rect> &changed() const { return incremental_->renderer().changedRects(); }

  std::unique_ptr<OffscreenRenderer> incremental_, whole_;
};

TEST_F(DirtyRectsTest, FrameByFrameTheChangedRectanglesGiveTheWholeRedraw) {
  struct Case {
    Size frame;
    ResolutionPolicy policy;
  };
  // At one pixel a unit pictures are plain copies; at any other size every picture is scaled.
  const Case cases[] = {{{1024, 615}, ResolutionPolicy::ShowAll},
                        {{1300, 700}, ResolutionPolicy::ShowAll},  // bars at the sides
                        {{900, 700}, ResolutionPolicy::NoBorder}}; // scaled down and cropped
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height);
    setFrame(c.frame.width, c.frame.height, c.policy);
    scene->removeAllChildren();
    makeRenderers();

    Sprite *background = Sprite::createWithTexture(noise(1024, 615, 1));
    background->setAnchorPoint({0, 0});
    scene->addChild(background, -10);
    // Still pictures the moving ones cross: one at its own size, one scaled, a shade.
    Sprite *still = Sprite::createWithTexture(noise(60, 40, 2));
    still->setPosition(300, 300);
    scene->addChild(still);
    Sprite *glow = Sprite::createWithTexture(noise(50, 50, 3));
    glow->setScale(4.3f);
    glow->setOpacity(90);
    glow->setPosition(420, 260);
    scene->addChild(glow);
    scene->addChild(LayerColor::create({0, 0, 40, 100}, 300, 200), 1);

    Sprite *mover = Sprite::createWithTexture(noise(20, 20, 4));
    mover->setScale(2.3f);
    scene->addChild(mover, 2);
    Sprite *spinner = Sprite::createWithTexture(noise(30, 16, 5));
    spinner->setPosition(500, 320);
    scene->addChild(spinner, 2);
    Sprite *fader = Sprite::createWithTexture(noise(40, 40, 6));
    fader->setPosition(330, 310);
    scene->addChild(fader, 2);
    Sprite *edge = Sprite::createWithTexture(noise(64, 64, 7));
    edge->setScale(1.5f);
    scene->addChild(edge, 2);
    Label *label = Label::create("0", "", 30);
    label->setPosition(700, 500);
    scene->addChild(label, 3);
    DrawNode *square = DrawNode::create();
    square->drawSolidRect({0, 0}, {40, 40}, {1, 0.5f, 0, 0.6f});
    scene->addChild(square, 3);

    DrawNode *stencil = DrawNode::create();
    stencil->drawSolidRect({0, 0}, {120, 90}, {1, 1, 1, 1});
    ClippingNode *window = ClippingNode::create(stencil);
    window->setPosition(650, 120);
    scene->addChild(window, 4);
    Sprite *inside = Sprite::createWithTexture(noise(70, 70, 8));
    window->addChild(inside);

    std::vector<Sprite *> added;
    for (int i = 0; i < 40; ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << i);
      bool still = i >= 20 && i < 23; // nothing moves for three frames
      if (!still) {
        mover->setPosition(100 + i * 13.37f, 150 + i * 5.21f);
        spinner->setRotation(i * 23.f);
        spinner->setScale(1 + 0.05f * i);
        fader->setOpacity(uint8_t(i * 41 % 256));
        fader->setColor({255, uint8_t(i * 20), 128});
        fader->setFlippedX(i % 2 == 1);
        edge->setPosition(-20 + i * 3.1f, 600 - i * 2.7f);
        square->setPosition(200 + i * 9.5f, 350);
        square->setVisible(i % 3 != 0);
        inside->setPosition(30 + i * 4.f, 10 + i * 2.5f);
        glow->setScale(4.3f + (i % 5) * 0.1f);
        if (i % 5 == 0)
          label->setString(format("%d", i * 7));
        if (i % 4 == 1) {
          Sprite *newcomer = Sprite::createWithTexture(noise(16, 16, uint32_t(100 + i)));
          newcomer->setPosition(150 + i * 17.f, 420);
          newcomer->setScale(i % 8 == 1 ? 1.f : 1.7f);
          scene->addChild(newcomer, i % 3);
          added.push_back(newcomer);
        }
        if (i % 6 == 5 && !added.empty()) {
          added.front()->removeFromParent();
          added.erase(added.begin());
        }
      }
      ASSERT_TRUE(drawBothAndCompare());
      if (i == 0) {
        EXPECT_EQ(area(changed()), long(c.frame.width * c.frame.height)) << "the first frame is whole";
      } else if (still) {
        EXPECT_TRUE(changed().empty()) << "a frame like the last one draws nothing";
      } else {
        EXPECT_LT(area(changed()), long(c.frame.width * c.frame.height) / 2) << "only some of it changed";
      }
    }
  }
}

TEST_F(DirtyRectsTest, ASmallMoveRedrawsOnlyAroundItsOldAndNewPlaces) {
  makeRenderers();
  Sprite *background = Sprite::createWithTexture(noise(1024, 615, 1));
  background->setAnchorPoint({0, 0});
  scene->addChild(background);
  Sprite *dot = Sprite::createWithTexture(noise(10, 10, 2));
  dot->setPosition(100, 100);
  scene->addChild(dot);
  ASSERT_TRUE(drawBothAndCompare());
  dot->setPosition(400, 300);
  ASSERT_TRUE(drawBothAndCompare());
  ASSERT_EQ(changed().size(), 2u) << "far apart: two rectangles";
  EXPECT_LT(area(changed()), 2 * 14 * 14);
  auto covers = [&](int x, int y) {
    SDL_Point p{x, y};
    for (const SDL_Rect &r : changed())
      if (SDL_PointInRect(&p, &r))
        return true;
    return false;
  };
  EXPECT_TRUE(covers(100, 615 - 100)) << "where it was";
  EXPECT_TRUE(covers(400, 615 - 300)) << "where it is";

  // A surface that lost its picture is drawn whole again.
  incremental_->renderer().invalidate();
  ASSERT_TRUE(drawBothAndCompare());
  EXPECT_EQ(area(changed()), 1024L * 615);
}

// A picture blown up too far to keep scaled is scaled by SDL as it is drawn, and
// SDL samples the part inside a clip differently from the whole: a change that
// touches it redraws all of it.
TEST_F(DirtyRectsTest, APictureTooLargeToKeepScaledIsNeverCutByARedraw) {
  makeRenderers();
  Sprite *huge = Sprite::createWithTexture(noise(100, 100, 1));
  huge->setScale(31);
  huge->setPosition(1200, 0);
  scene->addChild(huge);
  Sprite *dot = Sprite::createWithTexture(noise(8, 8, 2));
  dot->setPosition(300, 300);
  scene->addChild(dot);
  ASSERT_TRUE(drawBothAndCompare());
  dot->setPosition(310, 305);
  ASSERT_TRUE(drawBothAndCompare());
  EXPECT_EQ(area(changed()), 1024L * 615);
}

} // namespace
} // namespace tv::test
