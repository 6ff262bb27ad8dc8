#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/MessageBox.h"
#include "game/board/RandomDraw.h"
#include "game/common/PlayMode.h"
#include "game/common/SceneSwitch.h"
#include "game/common/SoundSwitches.h"
#include "game/online/MyHttpLink.h"
#include "game/online/RankingList.h"
#include "game/save/StartPlot.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameScence.h"
#include "game/shell/MainMenu.h"
#include "game/shell/QuitGame.h"
#include "tests/support/ScreenTest.h"

// The game as it starts: the built assets, a fresh save in a temp folder, a test host, the
// sound recorded. `launch()` runs start-up (the root scene with the logo); `toMainMenu()`
// also waits out the logo and the first home screen's fade.
class ShellFixture : public tv::test::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    tv::AudioEngine::shared().setBackend(audio);
    tv::MessageBox::setBackend(boxes);
    resetGlobals();
  }

  void TearDown() override {
    tv::HttpClient::shared().shutdown();
    MyHttpLink::deleteMyLink();
    RankingList::del();
    ScreenTest::TearDown(); // the root scene goes, and the player state with it
    tv::AudioEngine::shared().setBackend(nullptr);
    tv::MessageBox::setBackend(nullptr);
    resetGlobals();
  }

  void launch() {
    ASSERT_TRUE(ApplicationDidFinishLaunching());
    scene = g_pLogin_scene;
  }

  void toMainMenu() {
    launch();
    step(3.6f);
    ASSERT_TRUE(g_pMainMenu);
  }

  // The layer under `tag` among the root scene's children, or null.
  tv::Node *screen(int tag) const { return scene->getChildByTag(tag); }

  int quitDialogs() const {
    int count = 0;
    for (tv::Node *child : scene->getChildren())
      count += child->getTag() == kQuitScreen;
    return count;
  }

  void pressBack() {
    tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
    input.queueKeyPressed(tv::KeyCode::Back);
    input.queueKeyReleased(tv::KeyCode::Back);
    frame();
  }

  std::shared_ptr<tv::RecordingAudio> audio = std::make_shared<tv::RecordingAudio>();
  std::shared_ptr<tv::RecordingMessageBox> boxes = std::make_shared<tv::RecordingMessageBox>();

private:
  static void resetGlobals() {
    flage = false;
    isClick = false;
    isStartPlot = 0;
    isInitBlackMusic = 0;
    g_iPlayMode = 0;
    m_iConOrLockMode = 0;
    isLink = isLink2 = isLink3 = isLink4 = isLink5 = 0;
    g_strData.clear();
    UseTimeSeeds();
  }
};
