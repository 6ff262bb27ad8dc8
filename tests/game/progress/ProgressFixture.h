#pragma once

// The screen fixture (running scene, built assets, fresh save, local mode, sound off) with
// the selection globals cleared, and helpers to read and edit the save file.

#include <algorithm>
#include <string>

#include "game/progress/Stamina.h"
#include "game/shell/MainMenu.h"
#include "game/stagedata/StageRecords.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/SqliteFile.h"

class ProgressTest : public tv::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::fill(std::begin(g_pMapUnlock), std::end(g_pMapUnlock), 0);
    vSmallcheckpointStruct.clear();
    gCurrentcheckpoint = {};
    gCurrStepMessage = {};
    g_Index = g_mID = g_smallIndex = g_iCheckpointID = g_iMapIndex = g_iCheckpointLevel = 0;
    g_sMapID.clear();
    g_Hp = 0;
  }

  std::string savePath() const { return saveDir.file("tav.db"); }
  std::string value(const std::string &query) const { return tv::test::queryValue(savePath(), query); }
  int number(const std::string &query) const { return std::stoi(value(query)); }
  void exec(const std::string &statements) const { tv::test::execFile(savePath(), statements); }
};
