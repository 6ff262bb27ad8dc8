// The sound switches and the rule every screen plays sounds by.
#include "game/common/SoundSwitches.h"

#include "engine/audio/AudioEngine.h"

int isMusicOpen = 0;
int isSoundOpen = 0;
int isPlotOpen = 0;
bool flage = false;
int isInitBlackMusic = 0;

void PlayEffectSound(const char *file) {
  if (isSoundOpen == 0)
    tv::AudioEngine::shared().playEffect(file);
}

void PlayBackgroundMusic(const char *file, bool loop) {
  if (isMusicOpen == 0)
    tv::AudioEngine::shared().playBackgroundMusic(file, loop);
}
