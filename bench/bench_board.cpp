// The board's cost per frame: its own tick, and the whole engine frame around it,
// on a still board and during a busy cascade.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/shell/SoundSwitches.h"
#include "game/stage/GameTimer.h"
#include "game/stage/TotalLayer.h"
#include "game/stagedata/StageRecords.h"
#include "tests/game/board/BoardAssets.h"

namespace {

constexpr float kFrame = 1.f / 60;

class Stage {
public:
  Stage() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      std::abort();
    dir_ = pattern;
    board_assets::write(dir_);
    tv::setLogSink([](const std::string &) {});
    tv::FileUtils::shared().setSearchPaths({dir_});
    tv::Director::shared().reset();
    tv::Clock::useVirtualTime();
    tv::Director::shared().runWithScene(tv::Scene::create());
    isSoundOpen = isMusicOpen = 1;
    gCurrentcheckpoint = CHECKPOINTMESSAGE{};
    gCurrentcheckpoint.iColorNum = 5;
    gCurrStepMessage = STEPMESSAGE{};
    gCurrStepMessage.iStep = 1000000;
    srand48(7);
    tv::Director::shared().getRunningScene()->addChild(TotalLayer::create(), 0, TotalLayer::kTag);
    g_pGameLogic->CountdownAnimation(nullptr, {});
    tv::Director::shared().step(kFrame);
  }
  ~Stage() {
    tv::Director::shared().reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Clears two whole rows once the board is still and full, so something is always falling.
  static void keepBusy() {
    if (!g_pGameLogic->IsMoveEliminate())
      return;
    for (const GemClass *gem : m_pGemArray)
      if (gem->m_iType == -1)
        return; // the refill is about to start
    for (int row : {0, 3}) {
      for (int col = 0; col < GameLogic::kSide; ++col)
        g_pGameLogic->SetGemKind(GameLogic::GemAt(col, row), 1);
      g_pGameLogic->IseLiminateGem(GameLogic::GemAt(3, row), false);
    }
  }

private:
  std::string dir_;
};

// The board's tick alone; the engine frame runs untimed beside it.
void tickFrames(benchmark::State &state, bool busy) {
  Stage stage;
  g_pGameLogic->unscheduleUpdate();
  for (auto _ : state) {
    if (busy)
      Stage::keepBusy();
    auto start = std::chrono::steady_clock::now();
    g_pGameLogic->update(kFrame);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    tv::Director::shared().step(kFrame);
  }
}

// The heaviest tick of a cascade: the still frame whose pass drops the gems above two emptied
// rows and refills the tops of all seven columns.
void BM_BoardTickRefill(benchmark::State &state) {
  Stage stage;
  g_pGameLogic->unscheduleUpdate();
  for (auto _ : state) {
    for (GemClass *gem : m_pGemArray) {
      gem->stopAllActions();
      gem->m_bMoving = false;
      gem->setPosition(gem->m_vHomePos);
    }
    for (int row : {0, 3})
      for (int col = 0; col < GameLogic::kSide; ++col)
        g_pGameLogic->SetGemKind(GameLogic::GemAt(col, row), -1);
    auto start = std::chrono::steady_clock::now();
    g_pGameLogic->update(kFrame);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// The whole engine frame: the board's tick, its actions, the timers.
void wholeFrames(benchmark::State &state, bool busy) {
  Stage stage;
  for (auto _ : state) {
    if (busy) {
      state.PauseTiming();
      Stage::keepBusy();
      state.ResumeTiming();
    }
    tv::Director::shared().step(kFrame);
  }
}

void BM_BoardTickStill(benchmark::State &state) {
  tickFrames(state, false);
}
void BM_BoardTickCascade(benchmark::State &state) {
  tickFrames(state, true);
}
void BM_FrameStill(benchmark::State &state) {
  wholeFrames(state, false);
}
void BM_FrameCascade(benchmark::State &state) {
  wholeFrames(state, true);
}

BENCHMARK(BM_BoardTickStill)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardTickCascade)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardTickRefill)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCascade)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
