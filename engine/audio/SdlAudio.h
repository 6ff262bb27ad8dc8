#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>

namespace tv {

// The desktop back end over SDL_mixer (.wav, .mp3, .ogg), which it loads with the
// audio device: on first use, or at once with `openNow` (the window asks for that once
// its first frame shows, so the probe delays no frame a player waits for). Without a
// device, or without SDL_mixer, it logs one line and plays nothing from then on.
// Pitch is ignored: SDL_mixer has no cheap resampling per channel.
std::shared_ptr<AudioBackend> createSdlAudio(bool openNow = false);

} // namespace tv
