#pragma once

// A stage opened on the built assets and a fresh save, with its HUD, board and timer,
// sound effects recorded, and helpers to drive the character and the board.

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/input/EventDispatcher.h"
#include "game/board/GameLogic.h"
#include "game/common/ScreenTags.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GamePlot.h"
#include "game/stage/GameTimer.h"
#include "game/stage/PassCondition.h"
#include "game/stage/TotalLayer.h"
#include "game/stagedata/StageRecords.h"
#include "tests/support/ScreenTest.h"

class StageTest : public tv::test::ScreenTest {
public:
  // One cell of a grid: its column, its row and its cell code.
  struct Code {
    int col, row;
    std::string code;
  };

protected:
  void SetUp() override {
    ScreenTest::SetUp();
    tv::AudioEngine::shared().setBackend(audio);
    gCurrentcheckpoint = CHECKPOINTMESSAGE{};
    gCurrentcheckpoint.iID = 1;
    gCurrentcheckpoint.iColorNum = 5;
    gCurrentcheckpoint.iOneStarScore = 1000;
    gCurrentcheckpoint.iTwoStarScore = 2000;
    gCurrentcheckpoint.iThreeStarScore = 3000;
    gCurrStepMessage = STEPMESSAGE{};
    gCurrStepMessage.iStep = 20;
    // One goal out of reach, so that no removal ends the stage by itself.
    gCurrStepMessage.iTaskType1 = 7;
    gCurrStepMessage.iTaskNum1 = 99;
    gCurrStepMessage.iTaskType2 = gCurrStepMessage.iTaskType3 = -1;
    g_Index = g_iMapIndex = 0;
    g_smallIndex = 0;
  }

  void TearDown() override {
    ScreenTest::TearDown();
    tv::AudioEngine::shared().setBackend(std::make_shared<tv::RecordingAudio>());
  }

  // A time stage of `seconds`.
  static void timeStage(int seconds) { gCurrentcheckpoint.iTime = seconds; }
  // Equips `weapon` in the local save.
  void equip(int weapon) { sql("update Weapon set typeWeapon = " + std::to_string(weapon)); }

  // Builds the stage for the current records; `play` starts play at once, without the
  // goal panel (which would start it 2.3 s later).
  void open(bool play = true) {
    srand48(1);
    g_bSkipIntro = play;
    stage = TotalLayer::create({});
    scene->addChild(stage, 0, kStageScreen);
    if (!play) { // built, not started: without the opening, which would start it
      stage->removeChildByTag(kGoalPanelScreen);
      g_pGameMenu->removeChildByTag(GamePlot::kTag);
    }
  }

  // Seven lines, top row first, of seven cell codes as `set board` takes them.
  static void setGrid(const std::string &grid) {
    std::istringstream in(grid);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(" \t") != std::string::npos)
        rows.push_back(line);
    ASSERT_EQ(g_pGameLogic->SetBoard(rows), "") << grid;
  }

  // Five colours without a line and with one move in the top right corner (the 1 at (5, 5)
  // up between the 1s at (4, 6) and (6, 6)), so the board is not shuffled; some cells replaced.
  static std::string gridWith(const std::vector<Code> &cells) {
    std::string codes[7][7];
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 7; ++col)
        codes[row][col] = std::to_string((col + 2 * row) % 5 + 1);
    codes[6][4] = codes[6][6] = "1";
    for (const Code &c : cells)
      codes[c.row][c.col] = c.code;
    std::string text;
    for (int row = 6; row >= 0; --row)
      for (int col = 0; col < 7; ++col)
        text += codes[row][col] + (col == 6 ? "\n" : " ");
    return text;
  }

  static GemClass *at(int col, int row) { return GameLogic::GemAt(col, row); }

  // A finger on a cell, down and up.
  void tapCell(int col, int row) {
    tv::Vec2 p = g_pGameLogic->convertToWorldSpace(at(col, row)->m_vHomePos);
    tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
    input.queueTouchBegan(0, p);
    frame();
    input.queueTouchEnded(0, p);
    frame();
  }

  // The board's touch-down in weapon mode at a cell, without the frames after it (which
  // would let the column fall into the shot cell).
  static bool fire(int col, int row) { return g_pGameLogic->WeaponTouch(col, row); }

  // Taps the character and waits until its weapon is raised and ready (at most 3 s).
  bool aim() {
    tap(g_pGameMenu->m_pPeoplePanel);
    for (int i = 0; i < 180 && !ready(); ++i)
      frame();
    return ready();
  }
  static bool ready() {
    return g_pGameMenu->m_iPeopleState == GameMenu::kAiming && g_pGameLogic->m_bWeaponReady;
  }
  // Frames until the board is still and the character can be touched again, aiming or
  // lowered (its movement completed); at most 5 s.
  void settle() {
    auto settled = [] {
      return g_pGameLogic->IsMoveEliminate() && g_pGameMenu->m_pPeoplePanel->isTouchEnabled() &&
             (ready() || g_pGameMenu->m_iPeopleState == GameMenu::kIdle);
    };
    for (int i = 0; i < 300 && !settled(); ++i)
      frame();
  }

  std::vector<std::string> effects() const { return audio->effectsPlayed(); }

  std::shared_ptr<tv::RecordingAudio> audio = std::make_shared<tv::RecordingAudio>();
  TotalLayer *stage = nullptr;
};
