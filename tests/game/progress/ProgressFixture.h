#pragma once

// A running scene on the virtual clock, the built assets, a fresh save of the first run in a
// temp folder and the player state, in the local mode with sound off; helpers to read and
// edit the save file and to touch widgets.

#include <algorithm>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"
#include "game/progress/Stamina.h"
#include "game/save/OtherData.h"
#include "game/save/SaveSchema.h"
#include "game/shell/PlayMode.h"
#include "game/shell/SoundSwitches.h"
#include "game/stagedata/StageRecords.h"
#include "host/TestHostBridge.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SqliteFile.h"

class ProgressTest : public tv::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    tv::FileUtils::shared().setWritablePath(saveDir.path());
    tv::FileUtils::shared().setSearchPaths({TAVRIN_BINARY_DIR "/assets"});
    bridge.deviceID = "test-device";
    setHostBridge(&bridge);
    g_pOtherData = &data;
    isSoundOpen = isMusicOpen = 1;
    m_iConOrLockMode = 2;
    std::fill(std::begin(g_pMapUnlock), std::end(g_pMapUnlock), 0);
    vSmallcheckpointStruct.clear();
    gCurrentcheckpoint = {};
    gCurrStepMessage = {};
    g_Index = g_mID = g_smallIndex = g_iCheckpointID = g_iMapIndex = g_iCheckpointLevel = 0;
    g_sMapID.clear();
    g_Hp = 0;
    CreateDataBase();
  }

  void TearDown() override {
    EngineTest::TearDown();
    tv::SpriteFrameCache::shared().removeAll();
    tv::TextureCache::shared().removeAllTextures();
    setHostBridge(nullptr);
    g_pOtherData = nullptr;
    isSoundOpen = isMusicOpen = 0;
    m_iConOrLockMode = 2;
  }

  std::string savePath() const { return saveDir.file("tav.db"); }
  std::string value(const std::string &sql) const { return tv::test::queryValue(savePath(), sql); }
  int number(const std::string &sql) const { return std::stoi(value(sql)); }
  void exec(const std::string &sql) const { tv::test::execFile(savePath(), sql); }

  // Stage `stage` of `table` open with `stars`.
  void setStage(const std::string &table, int stage, int stars) const {
    exec("update " + table + " set Easy = 1, EasyStarsNum = " + std::to_string(stars) +
         " where ID = " + std::to_string(stage));
  }

  tv::ui::Widget *widget(tv::Node *root, const std::string &name) const {
    return root ? tv::ui::seekWidgetByName(root, name) : nullptr;
  }

  // A touch down and up on the centre of a widget, as a finger would.
  void tap(tv::ui::Widget *w) {
    ASSERT_NE(w, nullptr);
    tv::Vec2 centre = w->convertToWorldSpace({w->getContentSize().width / 2, w->getContentSize().height / 2});
    auto &dispatcher = tv::Director::shared().getEventDispatcher();
    dispatcher.dispatchTouchBegan(0, centre);
    dispatcher.dispatchTouchEnded(0, centre);
    frame();
  }

  tv::test::TempDir saveDir;
  TestHostBridge bridge;
  OtherData data;
};
