// The GL renderer through Mesa's EGL (llvmpipe, no display), held to the software
// renderer's pixels on the same scenes, and the life of its GL objects.
#if TAVRIN_GLES

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/GlOffscreen.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/Environment.h"
#include "tests/support/NativeWindow.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TestAssets.h"

namespace tv::test {
namespace {

// One context for the suite: made once, as a run makes it once. Kept to the end of the
// process, where the textures it holds are gone.
GlOffscreen &sharedGl() {
  // The lambda runs on the first call alone, and release() takes the object out of the unique_ptr,
  // so no destructor of it runs at exit.
  static GlOffscreen *gl = [] {
    std::string why;
    std::unique_ptr<GlOffscreen> made = GlOffscreen::create(why);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this lambda
    // returns a pointer. The failure is recorded with its reason and the null goes on to the check
    // below.
    EXPECT_TRUE(made) << "no OpenGL ES context: " << why;
    return made.release();
  }();
  // A failed creation stays in the static as null, so a later call would get no context either.
  // Stopping here keeps the null from being dereferenced.
  if (!gl)
    std::abort();
  // GL calls go to the context current on the thread, and some tests here make contexts of their
  // own. Making this one current on each call lets a test simply ask for it before it touches GL.
  gl->context().makeCurrent();
  return *gl;
}

// A soft-edged disc running through the colours, as the game's gem pictures do.
Texture2D *disc(int size) {
  std::vector<uint8_t> rgba(std::size_t(size) * size * 4);
  float r = float(size) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
      uint8_t *p = &rgba[(std::size_t(y) * size + x) * 4];
      // Red falls from left to right and green rises from top to bottom, so a wrong flip or turn
      // changes the colours. At size 64, x = 63 gives red 255 - 251 = 4.
      p[0] = uint8_t(255 - x * 255 / size), p[1] = uint8_t(y * 255 / size), p[2] = 180;
      // Alpha climbs by 40 for each texel inward from the rim and is full after 6.375 texels. The
      // clamp must come before the cast: a float outside the range of uint8_t has no defined
      // conversion.
      p[3] = uint8_t(std::clamp((r - d) * 40, 0.f, 255.f));
    }
  return Texture2D::createWithPixels(size, size, std::move(rgba));
}

class GlRendererTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    sharedGl();
    // An opaque backdrop below everything a test adds, so translucent pictures blend over a known
    // colour. It costs a draw call of its own, which the draw call counts below include.
    scene->addChild(LayerColor::create({60, 70, 90, 255}), -100);
  }
  void TearDown() override {
    // Textures die while the base class empties the scene, the pool and the caches, and their GL
    // names are deleted with them. That has to happen in the context that owns the names, whatever
    // context the test left current.
    sharedGl();
    RenderTest::TearDown();
  }
  std::vector<uint8_t> software() { return render().pixels(); }
  std::vector<uint8_t> gl() {
    // The size comes from the Director, as it does in render(), so both pictures have the same
    // dimensions and can be compared pixel by pixel.
    Size frame = Director::shared().getFrameSize();
    GlOffscreen &gl = sharedGl();
    EXPECT_TRUE(gl.render(*scene, int(frame.width), int(frame.height)));
    return gl.pixels();
  }
  ::testing::AssertionResult bothAgree(PictureTolerance tolerance) {
    Size frame = Director::shared().getFrameSize();
    // C++ leaves the order of the two drawing arguments open, so neither picture may depend on the
    // other being drawn first.
    return picturesAgree(software(), gl(), int(frame.width), int(frame.height), tolerance,
                         std::getenv("TAVRIN_KEEP_PICTURES")
                             ? std::string(std::getenv("TAVRIN_KEEP_PICTURES")) + "/" + currentName()
                             : std::string());
  }
  static std::string currentName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // gtest joins a test and its parameter with a slash. OnTheSameScene/X becomes
    // OnTheSameScene-X, which stays a single file name below the chosen folder instead of naming a
    // subfolder.
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
  }

public:
  // For the scenes' builders.
  std::string digitStrip() const { return writeQuadrants(); }
  // The position is in the parent's coordinates, the scene's when no parent is given. The sprite
  // is returned so that a caller can go on to turn it in the same statement.
  Sprite *add(Sprite *sprite, float x, float y, Node *parent = nullptr) {
    sprite->setPosition(x, y);
    (parent ? parent : scene)->addChild(sprite);
    return sprite;
  }
};

// One row of the comparison: build fills a scene that holds only the backdrop, after the frame
// size is set. The default frame equals the design size, so one unit is one pixel. PrintTo makes
// gtest show the case's name.
struct SceneCase {
  const char *name;
  std::function<void(GlRendererTest &, Scene &)> build;
  PictureTolerance tolerance;
  Size frame{1024, 615};
  friend void PrintTo(const SceneCase &c, std::ostream *out) { printName(c, out); }
};

class GlAgreesWithSoftware : public GlRendererTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(GlAgreesWithSoftware, OnTheSameScene) {
  // Set before the scene is built, so that the builder and both renderers work under the same
  // mapping. RenderTest::TearDown puts the usual size back.
  setFrame(GetParam().frame.width, GetParam().frame.height, ResolutionPolicy::ShowAll);
  GetParam().build(*this, *scene);
  EXPECT_TRUE(bothAgree(GetParam().tolerance));
}

void sprites(GlRendererTest &, Scene &scene) {
  Texture2D *picture = disc(64);
  struct Pose {
    float rotation, scaleX, scaleY;
    bool flipX, flipY;
    Color3B tint;
    uint8_t opacity;
  };
  const Pose poses[] = {
      {0, 1, 1, false, false, {255, 255, 255}, 255},    {30, 1, 1, false, false, {255, 255, 255}, 255},
      {90, 1, 1, false, false, {255, 255, 255}, 255},   {0, 1.5f, 1.5f, false, false, {255, 255, 255}, 255},
      {0, 0.5f, 2, false, false, {255, 255, 255}, 255}, {0, 1, 1, true, false, {255, 255, 255}, 255},
      {0, 1, 1, false, true, {255, 255, 255}, 255},     {0, 1, 1, false, false, {255, 128, 0}, 255},
      {0, 1, 1, false, false, {255, 255, 255}, 100},    {200, 0.75f, 0.75f, true, true, {100, 255, 180}, 180},
  };
  int i = 0;
  for (const Pose &pose : poses) {
    Sprite *sprite = Sprite::createWithTexture(picture);
    // Five poses to a row. For i = 7 the column is 2 and the row 1, which gives (440, 400). The
    // spacing keeps the 64 pixel discs apart even when turned or scaled.
    sprite->setPosition(float(80 + (i % 5) * 180), float(150 + (i / 5) * 250));
    sprite->setRotation(pose.rotation);
    sprite->setScaleX(pose.scaleX);
    sprite->setScaleY(pose.scaleY);
    sprite->setFlippedX(pose.flipX);
    sprite->setFlippedY(pose.flipY);
    sprite->setColor(pose.tint);
    sprite->setOpacity(pose.opacity);
    scene.addChild(sprite);
    ++i;
  }
}

void fadedLayers(GlRendererTest &, Scene &scene) {
  scene.addChild(LayerColor::create({255, 0, 0, 120}, 500, 400));
  // Opacity multiplies down the tree: the sprite shows at half of the layer's half.
  Layer *faded = Layer::create();
  faded->setOpacity(128);
  scene.addChild(faded);
  LayerColor *shade = LayerColor::create({0, 0, 255, 255}, 300, 300);
  // The shade covers 300 to 600 by 200 to 500, so it overlaps the red layer, and the disc added
  // next overlaps both. Around (450, 350) three translucent layers stack, which makes the order of
  // blending count.
  shade->setPosition(300, 200);
  // With the parent's 128 this comes to 128 x 128 / 255, about 64, so the blue is laid on at a
  // quarter strength.
  shade->setOpacity(128);
  faded->addChild(shade);
  Sprite *sprite = Sprite::createWithTexture(disc(128));
  sprite->setOpacity(128);
  sprite->setPosition(450, 350);
  faded->addChild(sprite);
}

ClippingNode *clipTo(Node &parent, Rect rect) {
  DrawNode *stencil = DrawNode::create();
  // The rectangle starts at the origin because the clipping node's own position moves the stencil
  // into place. Children added to the returned node are therefore placed from the window's lower
  // left corner, not from the scene's.
  stencil->drawSolidRect({0, 0}, {rect.size.width, rect.size.height}, {1, 1, 1, 1});
  ClippingNode *clip = ClippingNode::create(stencil);
  clip->setPosition(rect.origin.x, rect.origin.y);
  parent.addChild(clip);
  return clip;
}

void nestedClips(GlRendererTest &test, Scene &scene) {
  ClippingNode *outer = clipTo(scene, {200, 150, 400, 300});
  outer->addChild(LayerColor::create({200, 60, 60, 255}, 1024, 615));
  Texture2D *picture = disc(96);
  // The centres run from 0 to 420 in a window 400 wide, so the first disc is cut by the left edge
  // and the last two by the right one, each at a different angle.
  for (int i = 0; i < 8; ++i)
    test.add(Sprite::createWithTexture(picture), float(i * 60), 150, outer)->setRotation(float(i * 20));
  // Shows only where both windows agree; a turned sprite crosses its edge.
  ClippingNode *inner = clipTo(*outer, {250, 100, 300, 300});
  // The window is 250 to 550 by 100 to 400 in the outer node, which itself ends at 400 by 300.
  // What is left is 250 to 400 by 100 to 300, or 450 to 600 by 250 to 450 in the scene.
  inner->addChild(LayerColor::create({40, 160, 60, 200}, 1024, 615));
  test.add(Sprite::createWithTexture(picture), 300, 150, inner)->setRotation(45);
  // Drawn after both: not clipped.
  test.add(Sprite::createWithTexture(picture), 650, 300);
}

void labelsAndDigits(GlRendererTest &test, Scene &scene) {
  for (int i = 0; i < 4; ++i) {
    Label *label = Label::create("Stage " + std::to_string(i + 1) + ": 98,765", "", float(18 + i * 10));
    // The factors keep each channel within a byte: the last label, i = 3, has green 80 and blue
    // 180.
    label->setColor({255, uint8_t(200 - i * 40), uint8_t(i * 60)});
    label->setPosition(300, float(100 + i * 120));
    scene.addChild(label);
  }
  // '0' and '1' are the top row's 10 x 10 cells of the quadrant picture.
  std::string strip = test.digitStrip();
  LabelAtlas *digits = LabelAtlas::create("1011001", strip, 10, 10, '0');
  digits->setPosition(700, 300);
  // One label is enlarged three times and the other stays at its own size, so the atlas cells are
  // compared both filtered and texel for texel.
  digits->setScale(3);
  scene.addChild(digits);
  LabelAtlas *plain = LabelAtlas::create("0110", strip, 10, 10, '0');
  plain->setPosition(700, 450);
  scene.addChild(plain);
}

void shapesAndProgress(GlRendererTest &, Scene &scene) {
  DrawNode *shapes = DrawNode::create();
  Vec2 triangle[3] = {{0, 0}, {160, 0}, {0, 160}};
  shapes->drawPolygon(triangle, 3, {0, 0, 1, 1}, 3, {1, 1, 1, 1});
  // DrawNode takes its colours as floats from 0 to 1, unlike LayerColor's bytes. The alpha of 0.6
  // lets the backdrop show through the rectangle.
  shapes->drawSolidRect({200, 0}, {400, 100}, {1, 0.8f, 0.2f, 0.6f});
  shapes->setPosition(100, 350);
  scene.addChild(shapes);
  Sprite *bar = Sprite::createWithTexture(disc(100));
  ProgressTimer *pie = ProgressTimer::create(bar);
  // 62 % of a turn is 223 degrees, past the half, so the edge of the sweep falls inside a quarter
  // of the picture and not on one of its axes.
  pie->setPercentage(62);
  pie->setPosition(700, 200);
  scene.addChild(pie);
}

// The two blend in integers and in floats (a level or two apart) and filter scaled and turned
// pictures differently (nearest texel against linear): a channel may be 8 levels off anywhere,
// and 1 % of the pixels (edges, where the rasterisers part ways) by more.
constexpr PictureTolerance kScenes{8, 0.01};

// In the last case the scale is the smaller of 2400 / 1024 and 1080 / 615, about 1.756. The design
// area is then some 1798 pixels wide, with about 301 pixels of bar on either side.
INSTANTIATE_TEST_SUITE_P(Scenes, GlAgreesWithSoftware,
                         ::testing::Values(SceneCase{"SpritesTurnedScaledFlippedTinted", sprites, kScenes},
                                           SceneCase{"FadedLayers", fadedLayers, kScenes},
                                           SceneCase{"NestedClippingNodes", nestedClips, kScenes},
                                           SceneCase{"LabelsAndAtlasDigits", labelsAndDigits, kScenes},
                                           SceneCase{"ShapesAndProgress", shapesAndProgress, kScenes},
                                           // Scaled up twice, with bars beside a wider frame.
                                           SceneCase{"LargerFrameWithBars", sprites, kScenes, {2400, 1080}}),
                         CaseName());

TEST_F(GlRendererTest, APictureIsUploadedOnceAndFreedWithItsTexture) {
  GlOffscreen &gl = sharedGl();
  // Held in a Ptr so that the test decides when the last reference goes.
  Ptr<Texture2D> picture = disc(32);
  add(Sprite::createWithTexture(picture.get()), 100, 100);
  add(Sprite::createWithTexture(picture.get()), 200, 100);
  // The renderer is shared by the suite and its count keeps running, so only the difference from
  // here on means anything.
  uint64_t before = gl.renderer().uploadCount();
  gl.render(*scene, 1024, 615);
  gl.render(*scene, 1024, 615);
  EXPECT_EQ(gl.renderer().uploadCount(), before + 1) << "one picture, drawn twice in two frames";
  GLuint name = gl.renderer().textureName(picture.get());
  ASSERT_NE(name, 0u);
  EXPECT_TRUE(gl.context().gl().IsTexture(name));

  // All the holders have to let go before the texture dies: the sprites, then the test's own Ptr,
  // then the autorelease pool when it is drained.
  scene->removeAllChildren();
  picture = nullptr;
  AutoreleasePool::shared().drain();
  // Zero for the whole shared renderer, so a texture that an earlier test left alive would fail
  // here too.
  EXPECT_EQ(gl.renderer().uploadedTextureCount(), 0u);
  EXPECT_FALSE(gl.context().gl().IsTexture(name)) << "no GL texture is left once its picture is gone";
}

TEST_F(GlRendererTest, APictureTheGpuCannotTakeIsLeftOutWithOneLogLine) {
  GLint largest = 0;
  sharedGl().context().gl().GetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // One texel over the limit in width but a single row high, which keeps the picture small: a
  // limit of 16384 would need 16385 x 4 = 65540 bytes.
  int wide = largest + 1;
  Sprite *strip = add(Sprite::createWithTexture(Texture2D::createWithPixels(
                          wide, 1, std::vector<uint8_t>(std::size_t(wide) * 4, 255))),
                      500, 300);
  // Squeezed across and stretched upwards, the strip would be a visible block in the middle of the
  // frame. It is therefore missing because of its size and not because it lies off the output.
  strip->setScaleX(0.01f);
  strip->setScaleY(50);
  add(Sprite::createWithTexture(disc(32)), 100, 100);
  LogCapture log;
  // The capture starts just before these two frames. The declarators are evaluated in order, so
  // the first frame gives the log line and the second shows that it is not repeated.
  std::vector<uint8_t> first = gl(), second = gl();
  EXPECT_EQ(log.lines.size(), 1u) << "said once, not every frame";
  EXPECT_TRUE(log.contains("larger than this GPU takes"));
  strip->setVisible(false);
  EXPECT_TRUE(picturesAgree(gl(), first, 1024, 615, {0, 0})) << "the rest is drawn as without it";
  EXPECT_EQ(first, second);
}

TEST_F(GlRendererTest, AfterAContextLossEveryPictureIsUploadedAgain) {
  add(Sprite::createWithTexture(disc(48)), 300, 300)->setRotation(20);
  Label *label = Label::create("Lost and found", "", 30);
  label->setPosition(500, 200);
  scene->addChild(label);
  std::string why;
  // Contexts of the test's own, because the first one is destroyed below and the suite still needs
  // the shared one.
  std::unique_ptr<EglContext> first = EglContext::createOffscreen(why);
  ASSERT_TRUE(first) << why;
  auto renderer = std::make_unique<GlRenderer>(first->gl());
  auto drawOnce = [&](EglContext &context) {
    // A framebuffer belongs to the context it was made in, so each drawing makes its own. The
    // pixels are read before the target goes at the end of the lambda.
    GlFramebuffer target(context.gl(), 1024, 615);
    EXPECT_TRUE(target.ok());
    target.bind();
    renderer->render(*scene, 1024, 615);
    return renderer->readPixels(1024, 615);
  };
  std::vector<uint8_t> before = drawOnce(*first);
  uint64_t uploads = renderer->uploadCount();
  // The context goes, as a phone's does in the background, and another takes its place.
  first.reset();
  std::unique_ptr<EglContext> second = EglContext::createOffscreen(why);
  ASSERT_TRUE(second) << why;
  // Tells the renderer that the names it holds died with the old context. Without this it would go
  // on using them in the new one, where they mean nothing.
  renderer->contextLost();
  std::vector<uint8_t> after = drawOnce(*second);
  // This renderer is private to the test, so its count began at zero. Losing the context does not
  // reset it, and the same pictures uploaded once more double it.
  EXPECT_EQ(renderer->uploadCount(), uploads * 2);
  EXPECT_TRUE(picturesAgree(before, after, 1024, 615, {0, 0}));
  // Locals are destroyed in reverse order, which would take the second context away before the
  // renderer. The reset lets the renderer go while its context still exists.
  renderer.reset();
}

// A phone hands EGL its surface's native window; on this machine an X window stands in for it.
TEST_F(GlRendererTest, OnANativeWindowTheFrameIsDrawnAndShown) {
  using tv::test::onPath;
  using tv::test::PrivateDisplay;
  using tv::test::ScopedEnv;
  if (!onPath("Xvfb"))
    GTEST_SKIP() << "needs Xvfb";
  PrivateDisplay display;
  ASSERT_NE(display.name(), "") << "Xvfb did not start";
  // DISPLAY and the driver hint must be in place before SDL starts its video part, which picks the
  // driver and connects to the display at that moment.
  ScopedEnv displayVariable("DISPLAY", display.name());
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window *window = SDL_CreateWindow("native", 0, 0, 1024, 615, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  unsigned long native = x11WindowOf(window);
  ASSERT_NE(native, 0u);
  add(Sprite::createWithTexture(disc(64)), 300, 300)->setRotation(30);
  std::string why;
  std::unique_ptr<EglContext> context =
      EglContext::createForWindow(static_cast<EGLNativeWindowType>(native), why);
  ASSERT_TRUE(context) << why;
  {
    // The inner block ends the renderer's life before the context is reset below.
    GlRenderer renderer(context->gl());
    renderer.render(*scene, 1024, 615);
    // Read before the swap: EGL by default leaves the back buffer's content undefined once it has
    // been shown.
    EXPECT_TRUE(picturesAgree(renderer.readPixels(1024, 615), software(), 1024, 615, kScenes));
    EXPECT_TRUE(context->swapBuffers());
  }
  // Taken down in reverse: the context with its surface, then the window under it, then SDL's
  // video. The private display goes last, with the locals.
  context.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(GlRendererTest, RunsOfOnePictureAreOneDrawCall) {
  GlOffscreen &gl = sharedGl();
  Texture2D *a = disc(32), *b = disc(16);
  for (int i = 0; i < 40; ++i)
    add(Sprite::createWithTexture(a), float(20 + i * 20), 100)->setRotation(float(i * 9));
  gl.render(*scene, 1024, 615);
  EXPECT_EQ(gl.renderer().drawCalls(), 2u) << "the background and the forty sprites";
  // Another picture in between, then a clip: each starts a run of its own.
  add(Sprite::createWithTexture(b), 500, 300);
  add(Sprite::createWithTexture(a), 600, 300);
  ClippingNode *clip = clipTo(*scene, {0, 0, 300, 300});
  add(Sprite::createWithTexture(a), 100, 100, clip);
  gl.render(*scene, 1024, 615);
  // The backdrop, the forty sprites, the other picture, the sprite after it, and the clipped one.
  // The last two share a picture, yet the change of clip between them splits the run.
  EXPECT_EQ(gl.renderer().drawCalls(), 5u);
}

TEST_F(GlRendererTest, AStillFrameIsNotDrawnAgain) {
  GlOffscreen &gl = sharedGl();
  Sprite *sprite = add(Sprite::createWithTexture(disc(32)), 100, 100);
  GlFramebuffer target(gl.context().gl(), 1024, 615);
  // renderChanged draws into whatever framebuffer is bound, so the test binds one of its own size
  // first.
  target.bind();
  GlRenderer &renderer = gl.renderer();
  EXPECT_TRUE(renderer.renderChanged(*scene, 1024, 615)) << "the first frame";
  EXPECT_FALSE(renderer.renderChanged(*scene, 1024, 615)) << "nothing moved";
  sprite->setPositionX(101);
  EXPECT_TRUE(renderer.renderChanged(*scene, 1024, 615)) << "a sprite moved";
  EXPECT_FALSE(renderer.renderChanged(*scene, 1024, 615));
  sprite->setOpacity(200);
  EXPECT_TRUE(renderer.renderChanged(*scene, 1024, 615)) << "a sprite faded";
  // Nothing in the scene has changed since the last frame here, so only this call makes the next
  // one draw.
  renderer.invalidate();
  EXPECT_TRUE(renderer.renderChanged(*scene, 1024, 615)) << "the output lost its picture";
  EXPECT_TRUE(renderer.renderChanged(*scene, 800, 600)) << "a new size";
}

// On an output that keeps its picture only the box that changed is cleared and drawn again:
// each change gives the bytes of the whole redraw.
struct ChangeCase {
  const char *name;
  std::function<void(Scene &, Sprite &moving, Sprite &other)> change;
  friend void PrintTo(const ChangeCase &c, std::ostream *out) { printName(c, out); }
};

class GlKeptPicture : public GlRendererTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(GlKeptPicture, RedrawsOnlyWhatChangedToTheWholeFramesPixels) {
  GlOffscreen &gl = sharedGl();
  Texture2D *picture = disc(48);
  Sprite *moving = add(Sprite::createWithTexture(picture), 200, 300);
  // The two cover 176 to 224 and 206 to 254 across, so they overlap. Redrawing the box of one has
  // to bring back the part of the other that lies in it.
  Sprite *other = add(Sprite::createWithTexture(picture), 230, 310); // the same run of one picture
  add(Sprite::createWithTexture(disc(20)), 600, 200);
  ClippingNode *clip = clipTo(*scene, {500, 100, 200, 200});
  add(Sprite::createWithTexture(picture), 560, 160, clip)->setRotation(30);
  GlFramebuffer target(gl.context().gl(), 1024, 615);
  target.bind();
  GlRenderer &renderer = gl.renderer();
  renderer.setKeepsPicture(true);
  // The new framebuffer holds no earlier picture to build on, so the first frame has to be drawn
  // whole.
  renderer.invalidate();
  ASSERT_TRUE(renderer.renderChanged(*scene, 1024, 615));
  GetParam().change(*scene, *moving, *other);
  ASSERT_TRUE(renderer.renderChanged(*scene, 1024, 615));
  std::vector<uint8_t> kept = renderer.readPixels(1024, 615);
  // Forces a whole redraw of the same scene into the same target, as the reference for the partial
  // one read just before. The bytes must be equal, so a stale edge or a pixel blended twice shows.
  renderer.invalidate();
  ASSERT_TRUE(renderer.renderChanged(*scene, 1024, 615));
  EXPECT_TRUE(kept == renderer.readPixels(1024, 615));
  // The renderer is shared, so the setting is put back for the tests that follow.
  renderer.setKeepsPicture(false);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GlKeptPicture,
    ::testing::Values(
        ChangeCase{"moved", [](Scene &, Sprite &s, Sprite &) { s.setPosition(420, 120); }},
        ChangeCase{"faded", [](Scene &, Sprite &s, Sprite &) { s.setOpacity(90); }},
        ChangeCase{"turned_under_another", [](Scene &, Sprite &s, Sprite &) { s.setRotation(40); }},
        ChangeCase{"gone", [](Scene &, Sprite &, Sprite &o) { o.removeFromParent(); }},
        ChangeCase{"came",
                   [](Scene &scene, Sprite &, Sprite &) {
                     Sprite *more = Sprite::createWithTexture(disc(30));
                     more->setPosition(800, 500);
                     scene.addChild(more, 5);
                   }},
        ChangeCase{"hidden", [](Scene &, Sprite &s, Sprite &) { s.setVisible(false); }},
        ChangeCase{"into_the_clip", [](Scene &, Sprite &s, Sprite &) { s.setPosition(510, 120); }}),
    CaseName());

} // namespace
} // namespace tv::test

#endif
