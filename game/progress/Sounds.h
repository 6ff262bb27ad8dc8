#pragma once

#include "engine/audio/AudioEngine.h"
#include "game/common/SoundSwitches.h"

// Changes the background music to `name`, looping, only while music is switched on.
inline void PlayLoopingMusic(const char *name) {
  if (isMusicOpen != 0)
    return;
  tv::AudioEngine::shared().stopBackgroundMusic();
  tv::AudioEngine::shared().playBackgroundMusic(name, true);
}
