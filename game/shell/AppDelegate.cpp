// What the game does when the host launches it, sends it to the background and brings it
// back, and the host's answers: the login and the sound preference at launch.
#include "game/shell/AppDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "game/common/SoundSwitches.h"
#include "game/shell/GameScence.h"
#include "game/shell/MainMenu.h"

bool ApplicationDidFinishLaunching() {
  tv::Director &director = tv::Director::shared();
  // A phone fills its screen and crops what overflows; an iPad, and a desktop window of
  // whatever shape the player drags it to, show the whole design area with bars.
  tv::TargetPlatform platform = director.getTargetPlatform();
  bool showAll = platform == tv::TargetPlatform::IPad || platform == tv::TargetPlatform::Desktop;
  director.setDesignResolutionSize(1024, 615,
                                   showAll ? tv::ResolutionPolicy::ShowAll : tv::ResolutionPolicy::NoBorder);
  tv::Size frame = director.getFrameSize(), window = director.getWinSize();
  g_fScreenScaleX = frame.width / window.width;
  g_fScreenScaleY = frame.height / window.height;
  GameScence *scene = GameScence::create();
  director.runWithScene(scene);
  return scene->isSaveReady();
}

void ApplicationDidEnterBackground() {
  tv::Director::shared().stopAnimation();
  tv::AudioEngine::shared().pauseBackgroundMusic();
}

void ApplicationWillEnterForeground() {
  tv::Director::shared().startAnimation();
  tv::AudioEngine::shared().resumeBackgroundMusic();
}

void loginCallback(int logID, const std::string &data) {
  // The login data may carry the account's credentials: the log gets its size only.
  tv::debug("data:%d,data2<%zu bytes>", logID, data.size());
  tv::debug("logID:%d", logID);
  // The home screen takes the answer; without one there is nobody to tell.
  if (!g_pMainMenu)
    return;
  if (logID == 1)
    g_pMainMenu->connetDataCallback(data);
  else
    g_pMainMenu->connetDataCallback2();
}

void callSoundCpp(int type) {
  flage = true;
  switch (type) {
  case 0:
    isMusicOpen = 1;
    isSoundOpen = 1;
    break;
  case 1:
    isMusicOpen = 0;
    isSoundOpen = 1;
    break;
  case 2:
    isMusicOpen = 1;
    isSoundOpen = 0;
    break;
  case 3:
    isMusicOpen = 0;
    isSoundOpen = 0;
    break;
  default:
    break;
  }
}
