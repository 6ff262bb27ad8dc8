#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>

namespace tv {

// The desktop back end over SDL_mixer (.wav, .mp3, .ogg). It opens the audio device
// on first use; without a device it logs one line and plays nothing from then on.
// Pitch is ignored: SDL_mixer has no cheap resampling per channel.
std::shared_ptr<AudioBackend> createSdlAudio();

} // namespace tv
