// Time to draw one frame offscreen, with the software renderer and with the GL renderer
// (OpenGL ES through EGL: Mesa's llvmpipe on a machine without a GPU): a busy synthetic
// scene (500 sprites turned, scaled and faded, twenty labels, a clipped panel of sprites and
// some shapes) and the real stage 1:1 from the built assets, each at the design size, at
// twice it and at 3840 x 2160. The software runs draw on the shared threads and on one; the
// GL runs count their draw calls a frame. With TAVRIN_BENCH_SHOTS=DIR each software run leaves
// its last frame in DIR as a PNG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#if TAVRIN_GLES
#include "engine/render/GlOffscreen.h"
#endif
#include "engine/render/SdlRenderer.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/common/SoundSwitches.h"
#include "tests/game/progress/OpenStage.h"

namespace {

// A soft-edged disc, like a gem picture.
tv::Texture2D *discTexture(int size) {
  // Four bytes a pixel; widening size before the multiplication keeps the byte count out of int
  // arithmetic.
  std::vector<uint8_t> rgba(size_t(size) * size * 4);
  float r = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance is taken from the pixel's centre, hence the half, so the disc comes out symmetric
      // for an even size.
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      uint8_t *p = &rgba[(size_t(y) * size + x) * 4];
      // The colour ramps fit a byte at the size of 64 used here (red falls to 129, green climbs to
      // 189); green would wrap for sizes above 86.
      p[0] = uint8_t(255 - x * 2), p[1] = uint8_t(y * 3), p[2] = 200;
      // Alpha climbs by 64 for each pixel inward from the rim: with r = 32, d = 31 gives 64 and d
      // = 28 gives 256, clamped to 255. Beyond the rim the value is negative, and the clamp makes
      // it 0 instead of letting it wrap.
      p[3] = uint8_t(std::clamp((r - d) * 64, 0.f, 255.f));
    }
  return tv::Texture2D::createWithPixels(size, size, std::move(rgba));
}

tv::Scene *busyScene() {
  tv::Scene *scene = tv::Scene::create();
  scene->addChild(tv::LayerColor::create({30, 40, 60, 255}));
  tv::Texture2D *disc = discTexture(64);
  for (int i = 0; i < 500; ++i) {
    tv::Sprite *sprite = tv::Sprite::createWithTexture(disc);
    // Positions come from the index, not from a random source, so every run draws the same
    // picture. Sprite 100 lands at (3700 mod 1024, 5300 mod 615) = (628, 380).
    sprite->setPosition(float(i * 37 % 1024), float(i * 53 % 615));
    sprite->setRotation(float(i * 7 % 360));
    sprite->setScale(0.5f + float(i % 5) * 0.25f);
    // Runs from 128 to 255, so it never overflows the byte and nearly every sprite needs blending.
    sprite->setOpacity(uint8_t(128 + i % 128));
    sprite->setFlippedX(i % 3 == 0);
    scene->addChild(sprite, i % 4);
  }
  for (int i = 0; i < 20; ++i) {
    tv::Label *label = tv::Label::create("Stage " + std::to_string(i + 1) + " 12345", "", 24);
    // Four columns and five rows; i / 4 is an integer division, so label 19 sits at (870, 520).
    label->setPosition(120 + float(i % 4) * 250, 40 + float(i / 4) * 120);
    scene->addChild(label, 10);
  }
  tv::DrawNode *stencil = tv::DrawNode::create();
  stencil->drawSolidRect({0, 0}, {400, 300}, {1, 1, 1, 1});
  tv::ClippingNode *panel = tv::ClippingNode::create(stencil);
  panel->setPosition(300, 150);
  for (int i = 0; i < 50; ++i) {
    tv::Sprite *sprite = tv::Sprite::createWithTexture(disc);
    // The columns run from x = -25 to 425, past both sides of the 400-wide stencil, so the clip
    // has something to cut.
    sprite->setPosition(float(i % 10) * 50 - 25, float(i / 10) * 70);
    panel->addChild(sprite);
  }
  scene->addChild(panel, 20);
  tv::DrawNode *shapes = tv::DrawNode::create();
  for (int i = 0; i < 20; ++i)
    shapes->drawSolidRect({float(i * 50), 580}, {float(i * 50 + 40), 610}, {1, 0.8f, 0.2f, 0.7f});
  scene->addChild(shapes, 30);
  return scene;
}

// Draws `scene` again and again at the benchmark's size (range 0 and 1) with the renderer
// range 2 names: 0 software on the shared threads, 1 GL, 2 software on one thread; `what`
// names the scene.
void drawRepeatedly(benchmark::State &state, tv::Scene &scene, const std::string &what) {
  int width = int(state.range(0)), height = int(state.range(1));
  bool gl = state.range(2) == 1;
  tv::Director::shared().setFrameSize({float(width), float(height)});
  if (gl) {
#if TAVRIN_GLES
    std::string why;
    std::unique_ptr<tv::GlOffscreen> offscreen = tv::GlOffscreen::create(why);
    if (!offscreen) {
      state.SkipWithError(("no OpenGL ES context: " + why).c_str());
      return;
    }
    for (auto _ : state) {
      offscreen->render(scene, width, height);
      offscreen->finish();
    }
    state.counters["draw_calls"] = double(offscreen->renderer().drawCalls());
#else
    state.SkipWithError("built without OpenGL ES");
    return;
#endif
  } else {
    tv::OffscreenRenderer offscreen(width, height);
    if (!offscreen.ok()) {
      state.SkipWithError("no software renderer");
      return;
    }
    if (state.range(2) == 2)
      offscreen.renderer().setDrawThreads(1);
    for (auto _ : state) {
      offscreen.renderer().render(scene);
      offscreen.finish();
    }
    // The last frame, to compare the pixels of two builds byte for byte.
    if (const char *shots = std::getenv("TAVRIN_BENCH_SHOTS"))
      offscreen.writePng(std::string(shots) + "/" + what + "-" + std::to_string(width) + "x" +
                         std::to_string(height) + (state.range(2) == 2 ? "-1thread" : "") + ".png");
  }
  state.SetLabel(std::string(gl                    ? "gl "
                             : state.range(2) == 2 ? "software, 1 thread "
                                                   : "software ") +
                 std::to_string(width) + "x" + std::to_string(height));
}

// The three sizes: software on all threads and on one, and GL.
void sizesAndRenderers(benchmark::internal::Benchmark *b) {
  for (int renderer : {0, 2, 1})
    for (auto [width, height] : {std::pair{1024, 615}, {2048, 1230}, {3840, 2160}})
      b->Args({width, height, renderer});
}

void BM_RenderBusyScene(benchmark::State &state) {
  tv::Director &director = tv::Director::shared();
  director.setFrameSize({float(state.range(0)), float(state.range(1))});
  director.setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::NoBorder);
  tv::Ptr<tv::Scene> scene = busyScene();
  tv::AutoreleasePool::shared().drain();
  drawRepeatedly(state, *scene, "busy");
}
BENCHMARK(BM_RenderBusyScene)->Apply(sizesAndRenderers)->UseRealTime()->Unit(benchmark::kMillisecond);

// The built assets: TAVRIN_ASSETS, else the "assets" folder beside this program (the build folder).
std::string assetsDir() {
  if (const char *env = std::getenv("TAVRIN_ASSETS"))
    return env;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link can't be read, the path falls back to "assets" under the current directory.
  return ec ? "assets" : (self.parent_path() / "assets").string();
}

// Stage 1:1 as a player sees it a second after it opens, drawn again and again.
void BM_RenderStageScene(benchmark::State &state) {
  std::string assets = assetsDir();
  if (!std::filesystem::exists(assets + "/UI/main/gem.plist")) {
    state.SkipWithError(
        ("no built assets at '" + assets + "': build the 'assets' target or set TAVRIN_ASSETS").c_str());
    return;
  }
  std::string savePath = (std::filesystem::temp_directory_path() / "tavrin-bench-save-XXXXXX").string();
  if (!mkdtemp(savePath.data())) {
    state.SkipWithError("cannot make a temp save folder");
    return;
  }
  // Missing system fonts are not the point here.
  tv::LogSink log = tv::setLogSink([](const std::string &) {});
  tv::FileUtils &files = tv::FileUtils::shared();
  files.setSearchPaths({assets});
  files.setWritablePath(savePath);
  isSoundOpen = isMusicOpen = 1;
  tv::Director &director = tv::Director::shared();
  director.reset();
  tv::Clock::useVirtualTime();
  director.setFrameSize({float(state.range(0)), float(state.range(1))});
  director.setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::NoBorder);
  director.runWithScene(tv::Scene::create());
  std::string error;
  if (!openStage(1, 1, 1, error)) {
    state.SkipWithError(error.c_str());
  } else {
    for (int i = 0; i < 60; ++i)
      director.step(1.f / 60);
    drawRepeatedly(state, *director.getRunningScene(), "stage");
  }
  director.reset();
  tv::SpriteFrameCache::shared().removeAll();
  tv::TextureCache::shared().removeAllTextures();
  tv::setLogSink(log);
  std::error_code ec;
  std::filesystem::remove_all(savePath, ec);
}
BENCHMARK(BM_RenderStageScene)->Apply(sizesAndRenderers)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
