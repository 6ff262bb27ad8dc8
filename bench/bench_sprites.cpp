// Frames per second of the engine's frame step (input, actions, timers,
// autorelease; no drawing) for a scene of sprites that each run an action.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/res/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

void BM_SpritesEachRunningAnAction(benchmark::State &state) {
  tv::Clock::useVirtualTime();
  tv::Director &director = tv::Director::shared();
  director.reset();
  tv::Scene *scene = tv::Scene::create();
  director.runWithScene(scene);
  tv::Texture2D *texture = tv::Texture2D::createWithPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
  for (int i = 0; i < state.range(0); ++i) {
    tv::Sprite *sprite = tv::Sprite::createWithTexture(texture);
    sprite->setPosition(i % 1024, (i * 7) % 615);
    // A mix of the moves the game uses most: moving, turning, fading and easing.
    sprite->runAction(tv::RepeatForever::create(tv::Sequence::create(
        {tv::EaseExponentialOut::create(tv::MoveBy::create(0.5f, {20, 10})),
         tv::Spawn::create({tv::RotateBy::create(0.5f, 90), tv::FadeTo::create(0.5f, 128)}),
         tv::MoveBy::create(0.5f, {-20, -10}), tv::FadeIn::create(0.25f)})));
    scene->addChild(sprite);
  }
  for (auto _ : state)
    director.step(1.f / 60);
  state.counters["fps"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
  director.reset();
}
BENCHMARK(BM_SpritesEachRunningAnAction)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
