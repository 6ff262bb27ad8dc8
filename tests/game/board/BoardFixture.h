#pragma once

// A stage on the running scene, built from stage records of the test's choosing
// with the stand-in assets, and helpers that turn text grids into boards.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "game/board/GameLogic.h"
#include "game/common/ScreenTags.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GamePlot.h"
#include "game/stage/GameTimer.h"
#include "game/stage/PassCondition.h"
#include "game/stage/TotalLayer.h"
#include "game/stagedata/StageRecords.h"
#include "tests/game/board/BoardAssets.h"
#include "tests/support/EngineTest.h"

// A step stage of 30 moves with five colours and nothing else on the board.
inline CHECKPOINTMESSAGE plainStage() {
  CHECKPOINTMESSAGE stage{};
  stage.iID = 1;
  stage.iColorNum = 5;
  stage.iOneStarScore = 1000;
  stage.iTwoStarScore = 2000;
  stage.iThreeStarScore = 3000;
  return stage;
}

class BoardTest : public tv::test::EngineTest {
public:
  // One cell of a grid: its column, its row and its cell code.
  struct Code {
    int col, row;
    std::string code;
  };

protected:
  void SetUp() override {
    EngineTest::SetUp();
    board_assets::write(assets.path());
    tv::FileUtils::shared().setSearchPaths({assets.path()});
    isSoundOpen = isMusicOpen = 1;
    gCurrentcheckpoint = plainStage();
    gCurrStepMessage = STEPMESSAGE{};
    gCurrStepMessage.iStep = 30;
    // One goal the board never meets (colour 7 on a five-colour board), so that no test
    // ends its stage by winning it.
    gCurrStepMessage.iTaskType1 = 6;
    gCurrStepMessage.iTaskNum1 = 999;
    gCurrStepMessage.iTaskType2 = gCurrStepMessage.iTaskType3 = -1;
  }

  void TearDown() override {
    EngineTest::TearDown();
    tv::SpriteFrameCache::shared().removeAll();
    tv::TextureCache::shared().removeAllTextures();
    isSoundOpen = isMusicOpen = 0;
  }

  // Builds the stage for the current records; `play` starts play at once, without the
  // goal panel (which would start it 2.3 s later).
  GameLogic *open(long seed = 1, bool play = true) {
    srand48(seed);
    g_bSkipIntro = play;
    stage = TotalLayer::create({});
    scene->addChild(stage, 0, kStageScreen);
    if (!play) { // built, not started: without the opening, which would start it
      stage->removeChildByTag(kGoalPanelScreen);
      g_pGameMenu->removeChildByTag(GamePlot::kTag);
    }
    return g_pGameLogic;
  }

  void close() {
    stage->removeFromParent();
    stage = nullptr;
  }

  static GemClass *at(int col, int row) { return GameLogic::GemAt(col, row); }

  // Seven lines, top row first, of seven cell codes as `set board` takes them ("3c": chained).
  static void setGrid(const std::string &grid) {
    std::istringstream in(grid);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(" \t") != std::string::npos)
        rows.push_back(line);
    ASSERT_EQ(g_pGameLogic->SetBoard(rows), "") << grid;
  }

  // Runs `seconds` of frames with falling and refilling held back, so that what an
  // effect cleared can be read off the board.
  void runFrozen(float seconds) {
    for (int frames = 0; frames < seconds * 60; ++frames) {
      isGemDownPuase = true;
      frame();
    }
    isGemDownPuase = false;
  }

  // The board in the same form (without chain marks).
  static std::string grid() {
    std::string text;
    for (int row = 6; row >= 0; --row)
      for (int col = 0; col < 7; ++col)
        text += std::to_string(at(col, row)->m_iType) + (col == 6 ? "\n" : " ");
    return text;
  }

  // Five colours in which no swap makes a line: kind (col + 2 × row) mod 5 + 1.
  static std::string deadGrid() {
    std::string text;
    for (int row = 6; row >= 0; --row)
      for (int col = 0; col < 7; ++col)
        text += std::to_string((col + 2 * row) % 5 + 1) + (col == 6 ? "\n" : " ");
    return text;
  }

  // A grid (quietGrid() unless given) with some cells replaced by other cell codes.
  static std::string gridWith(const std::vector<Code> &cells, const std::string &base = quietGrid()) {
    std::vector<std::vector<std::string>> codes(7, std::vector<std::string>(7));
    std::istringstream in(base);
    for (int line = 0; line < 7; ++line)
      for (int col = 0; col < 7; ++col)
        in >> codes[line][col];
    for (const Code &c : cells)
      codes[6 - c.row][c.col] = c.code;
    std::string text;
    for (const auto &line : codes)
      for (int col = 0; col < 7; ++col)
        text += line[col] + (col == 6 ? "\n" : " ");
    return text;
  }

  // deadGrid() with one move in the top right corner, away from where the tests play: the
  // 1 at (5, 5) moves up between the 1s at (4, 6) and (6, 6). A board with a move is left as
  // it is; one without is shuffled on the next still frame.
  static std::string quietGrid() {
    std::string grid = deadGrid();
    return "3 4 5 1 1 3 1" + grid.substr(grid.find('\n'));
  }

  static void put(int col, int row, int kind) { g_pGameLogic->SetGemKind(at(col, row), kind); }

  static int count(int kind) { return g_pGameLogic->GetStonesNum(kind); }

  // Whether three equal colours stand in a line anywhere.
  static bool hasColourLine() {
    for (int col = 0; col < 7; ++col)
      for (int row = 0; row < 7; ++row) {
        int k = at(col, row)->m_iType;
        if (k < 1 || k > 7)
          continue;
        if (col <= 4 && at(col + 1, row)->m_iType == k && at(col + 2, row)->m_iType == k)
          return true;
        if (row <= 4 && at(col, row + 1)->m_iType == k && at(col, row + 2)->m_iType == k)
          return true;
      }
    return false;
  }

  static tv::Vec2 centre(int col, int row) { return at(col, row)->m_vHomePos; }

  void down(tv::Vec2 p) { tv::Director::shared().getEventDispatcher().dispatchTouchBegan(0, p); }
  void move(tv::Vec2 p) { tv::Director::shared().getEventDispatcher().dispatchTouchMoved(0, p); }
  void up(tv::Vec2 p) { tv::Director::shared().getEventDispatcher().dispatchTouchEnded(0, p); }
  void tap(tv::Vec2 p) { down(p), up(p); }
  void swipe(tv::Vec2 from, tv::Vec2 by) { down(from), move(from + by), up(from + by); }

  // Runs frames until the board is still and full; false when it has not settled in `limit` seconds.
  bool settle(float limit = 20) {
    for (int frames = 0; frames < limit * 60; ++frames) {
      frame();
      bool full = true;
      for (const GemClass *gem : m_pGemArray)
        full = full && gem->m_iType != -1;
      if (full && g_pGameLogic->IsMoveEliminate())
        return true;
    }
    return false;
  }

  tv::test::TempDir assets;
  TotalLayer *stage = nullptr;
};
