#pragma once

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/common/HostBridge.h"
#include "game/common/SoundSwitches.h"
#include "game/save/CareerData.h"
#include "game/save/Database.h"
#include "game/save/MapStarNum.h"
#include "game/save/OtherData.h"
#include "game/save/StartPlot.h"
#include "game/save/WeaponLock.h"
#include "game/stagedata/StageRecords.h"
#include "host/TestHostBridge.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestAssets.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A fresh writable directory, the fixture XML files as assets, a test host, a new player
// state and cleared globals for every test; a log capture; and a second, independent
// connection to read the save file as it is on disk.
class SaveFixture : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = tempDir_.path();
    tv::FileUtils::shared().setWritablePath(dir_);
    tv::FileUtils::shared().setSearchPaths({TAVRIN_SOURCE_DIR "/tests/game/fixtures"});
    tv::Clock::useVirtualTime(1767225600);
    bridge_.deviceID = "test-device";
    setHostBridge(&bridge_);
    g_pOtherData = &data_;
    std::fill(std::begin(careerdata), std::end(careerdata), 0);
    std::fill(std::begin(g_pMapUnlock), std::end(g_pMapUnlock), 0);
    curLockWeapon = g_igetmapstarNum = isMusicOpen = isSoundOpen = isPlotOpen = isStartPlot = 0;
    flage = false;
    vSmallcheckpointStruct.clear();
    vCheckpointMessageXml.clear();
    vStepMessageXml.clear();
    vInitGemMessage.clear();
    gCurrentcheckpoint = {};
    gCurrStepMessage = {};
    g_Index = g_mID = g_smallIndex = g_iCheckpointID = g_iMapIndex = g_iCheckpointLevel = g_igetSmallMapNum =
        0;
    g_sMapID.clear();
  }

  void TearDown() override {
    Database::closeDB();
    setHostBridge(nullptr);
    g_pOtherData = nullptr;
    tv::Clock::useRealTime();
  }

  std::string savePath() const { return dir_ + "/tav.db"; }

  // Rows of a query on the file, read through a connection of the test's own.
  std::vector<std::vector<std::string>> query(const std::string &sql) const {
    return tv::test::queryFile(savePath(), sql);
  }

  std::string value(const std::string &sql) const { return tv::test::queryValue(savePath(), sql); }

  // Runs statements on the file through the test's own connection.
  void exec(const std::string &sql) const { tv::test::execFile(savePath(), sql); }

  bool logged(const std::string &part) const { return log_.contains(part); }

  tv::test::TempDir tempDir_;
  std::string dir_;
  TestHostBridge bridge_;
  OtherData data_;
  tv::test::LogCapture log_;
};
