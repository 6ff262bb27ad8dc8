#pragma once

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/career/CareerData.h"
#include "game/collection/WeaponLock.h"
#include "game/online/HostBridge.h"
#include "game/progress/MapStarNum.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"
#include "game/shell/SoundSwitches.h"
#include "game/shell/StartPlot.h"
#include "game/stagedata/StageRecords.h"
#include "host/TestHostBridge.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

// A fresh writable directory, the fixture XML files as assets, a test host, a new player
// state and cleared globals for every test; a log capture; and a second, independent
// connection to read the save file as it is on disk.
class SaveFixture : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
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
    tv::setLogSink([this](const std::string &line) { log_.push_back(line); });
  }

  void TearDown() override {
    tv::setLogSink({});
    Database::closeDB();
    setHostBridge(nullptr);
    g_pOtherData = nullptr;
    tv::Clock::useRealTime();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string savePath() const { return dir_ + "/tav.db"; }

  // Rows of a query on the file, read through a connection of the test's own; NULL reads
  // as "NULL".
  std::vector<std::vector<std::string>> query(const std::string &sql) const {
    std::vector<std::vector<std::string>> rows;
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(savePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char *text = sqlite3_column_text(statement, i);
        row.emplace_back(text ? reinterpret_cast<const char *>(text) : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }

  std::string value(const std::string &sql) const {
    auto rows = query(sql);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
  }

  // Runs statements on the file through the test's own connection.
  void exec(const std::string &sql) const {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(savePath().c_str(), &db), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  bool logged(const std::string &part) const {
    for (const std::string &line : log_)
      if (line.find(part) != std::string::npos)
        return true;
    return false;
  }

  std::string dir_;
  TestHostBridge bridge_;
  OtherData data_;
  std::vector<std::string> log_;
};
