// The board's cost per frame: its own tick, and the whole engine frame around it,
// on a still board and during a busy cascade.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/common/ScreenTags.h"
#include "game/common/SoundSwitches.h"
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
    // One goal out of reach and two empty slots: the stage never ends while the benchmarks play.
    gCurrStepMessage.iTaskType1 = 0;
    gCurrStepMessage.iTaskNum1 = 1000000000;
    gCurrStepMessage.iTaskType2 = gCurrStepMessage.iTaskType3 = -1;
    gCurrStepMessage.iTaskNum2 = gCurrStepMessage.iTaskNum3 = -1;
    srand48(7);
    tv::Director::shared().getRunningScene()->addChild(TotalLayer::create({}), 0, kStageScreen);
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

// The dead board: five colours, kind (col + 2 row) mod 5 + 1, no move anywhere.
std::vector<std::string> deadRows() {
  std::vector<std::string> rows;
  for (int row = GameLogic::kSide - 1; row >= 0; --row) {
    std::string line;
    for (int col = 0; col < GameLogic::kSide; ++col)
      line += std::to_string((col + 2 * row) % 5 + 1) + " ";
    rows.push_back(line);
  }
  return rows;
}

// A five-star swapped onto a five-star clears all 49 cells; then the board refills and
// cascades until it rests. Counters: the heaviest engine frame and the average one, in µs.
void BM_FiveStarOnFiveStar(benchmark::State &state) {
  Stage stage;
  std::vector<std::string> rows = deadRows();
  rows[3] = "1 2 3 15 15 1 2"; // row 3: two five-stars side by side
  double heaviest = 0, total = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (!g_pGameLogic->IsAtRest())
      tv::Director::shared().step(kFrame);
    if (!g_pGameLogic->SetBoard(rows).empty())
      std::abort();
    g_pGameLogic->ExchangeGem(GameLogic::GemAt(3, 3), GameLogic::GemAt(4, 3), 0.2f, 0.2f);
    state.ResumeTiming();
    double clear = 0;
    bool started = false;
    for (int frame = 0; frame < 60 * 20 && !(started && g_pGameLogic->IsAtRest()); ++frame) {
      auto start = std::chrono::steady_clock::now();
      tv::Director::shared().step(kFrame);
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      started = started || GameLogic::GemAt(0, 0)->m_iType == -1 || !g_pGameLogic->IsAtRest();
      heaviest = std::max(heaviest, us);
      clear += us;
      ++frames;
    }
    total += clear;
    state.SetIterationTime(clear / 1e6);
  }
  state.counters["heaviest_frame_us"] = heaviest;
  state.counters["average_frame_us"] = frames ? total / static_cast<double>(frames) : 0;
  state.counters["frames_per_clear"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

// The move scan's worst case: a full board without a move, every cell tried in every way.
void BM_FullScreenJudgmentNoMove(benchmark::State &state) {
  Stage stage;
  g_pGameLogic->unscheduleUpdate();
  if (!g_pGameLogic->SetBoard(deadRows()).empty())
    std::abort();
  for (auto _ : state)
    benchmark::DoNotOptimize(g_pGameLogic->FullScreenJudgment());
}

// One shuffle of the dead board, the swirl's actions included.
void BM_ShuffleDeck(benchmark::State &state) {
  Stage stage;
  g_pGameLogic->unscheduleUpdate();
  const std::vector<std::string> rows = deadRows();
  for (auto _ : state) {
    state.PauseTiming();
    for (GemClass *gem : m_pGemArray) {
      gem->stopAllActions();
      gem->m_bMoving = false;
    }
    if (!g_pGameLogic->SetBoard(rows).empty())
      std::abort();
    state.ResumeTiming();
    g_pGameLogic->ShuffleDeck();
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
BENCHMARK(BM_FiveStarOnFiveStar)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenJudgmentNoMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShuffleDeck)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
