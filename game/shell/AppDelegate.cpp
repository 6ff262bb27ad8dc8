// What the game does when the host launches it, sends it to the background and brings it back.
#include "game/shell/AppDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "game/shell/GameScence.h"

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
