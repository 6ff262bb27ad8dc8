#pragma once

// A stage of the shipped content opened as the game opens it (dialogue, tutorial, goal
// panel), with the built assets, a real save in a temporary folder and a player state.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "game/board/GameLogic.h"
#include "game/common/PlayMode.h"
#include "game/common/ScreenTags.h"
#include "game/common/SoundSwitches.h"
#include "game/progress/StageStart.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"
#include "game/save/SaveSchema.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GameTimer.h"
#include "game/stage/TotalLayer.h"
#include "host/NodeCommands.h"
#include "host/TestHostBridge.h"
#include "tests/support/EngineTest.h"

class StageFlowTest : public tv::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    tv::FileUtils::shared().setSearchPaths({extra.path(), TAVRIN_BINARY_DIR "/assets"});
    tv::FileUtils::shared().setWritablePath(save.path());
    isSoundOpen = isMusicOpen = 1;
    isPlotOpen = 0;
    m_iConOrLockMode = 2;
    g_bSkipIntro = false;
    g_pOtherData = &player;
    host.deviceID = "test-device";
    setHostBridge(&host);
    CreateDataBase();
  }

  void TearDown() override {
    EngineTest::TearDown();
    Database::closeDB();
    g_pOtherData = nullptr;
    setHostBridge(nullptr);
    g_bSkipIntro = false;
    m_iConOrLockMode = 0;
    tv::SpriteFrameCache::shared().removeAll();
    tv::TextureCache::shared().removeAllTextures();
    isSoundOpen = isMusicOpen = 0;
  }

  void open(int map, int stage, long seed = 1) {
    srand48(seed);
    std::string error;
    ASSERT_TRUE(StartStage(map, stage, error)) << error;
    frame();
  }

  // Opens a stage and waits until play runs: through its dialogue, tutorial and goal panel.
  void openAndPlay(int map, int stage, long seed = 1) {
    open(map, stage, seed);
    tapThrough();
    step(2.5f);
    ASSERT_TRUE(g_pGameLogic && g_pGameLogic->m_bStageRunning);
  }

  // A touch at the centre of the one visible node `target` names; false when there is none.
  bool tap(const std::string &target) {
    tv::Vec2 at;
    std::string error;
    if (!findTapPoint(target, at, error)) {
      ADD_FAILURE() << error;
      return false;
    }
    tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
    input.queueTouchBegan(0, at);
    frame();
    input.queueTouchEnded(0, at);
    frame();
    return true;
  }

  void tapThrough() {
    for (int i = 0; i < 50 && (isTargetVisible("NewbieGuide") || isTargetVisible("GamePlot")); ++i)
      tap(isTargetVisible("NewbieGuide") ? "NewbieGuide" : "GamePlot");
  }

  static bool resultsShown() {
    tv::Scene *running = tv::Director::shared().getRunningScene();
    return running && running->getChildByTag(kResultsScreen) && !running->getChildByTag(kStageScreen);
  }

  // A file in front of the built assets.
  void writeAsset(const std::string &name, const std::string &content) {
    std::filesystem::path file = extra.file(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
  }

  tv::test::TempDir save;
  tv::test::TempDir extra; // files that stand in front of the built assets
  OtherData player;
  TestHostBridge host;
};
