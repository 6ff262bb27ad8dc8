#include "engine/audio/SdlAudio.h"

#include "engine/base/LateLibrary.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/SdlLibrary.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tv {

namespace {

constexpr int kChannels = 32;

// Clamps to 0..1; NaN counts as 0.
float unit(float value) {
  return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}
int mixVolume(float volume) {
  return static_cast<int>(unit(volume) * MIX_MAX_VOLUME + 0.5f);
}
Uint8 panLevel(float level) {
  return static_cast<Uint8>(unit(level) * 255.0f + 0.5f);
}

// Without a sound card ALSA prints its own error lines on standard error while
// SDL probes it; our one log line says what they would. SDL loads the same
// library, so a handler set here is the one it meets.
void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

void silenceAlsa() {
  using Handler = void (*)(const char *file, int line, const char *function, int err, const char *fmt, ...);
  int (*setHandler)(Handler) = nullptr;
  std::string missing;
  if (openLateLibrary("libasound.so.2",
                      {{"snd_lib_error_set_handler", reinterpret_cast<void **>(&setHandler)}}, missing))
    setHandler(ignoreAlsaError);
}

// ALSA's null device, the default of many containers and headless desktops, takes every
// buffer at once and never waits: SDL's sound thread, which relies on the device to pace
// it, would mix as fast as it can, a core spinning for nothing.
bool alsaDefaultIsNull() {
  // ALSA's stable ABI: the playback stream, the non-blocking open and the null PCM's type.
  constexpr int kPlayback = 0, kNonBlocking = 1, kNullType = 4;
  int (*open)(void **pcm, const char *name, int stream, int mode) = nullptr;
  int (*type)(void *pcm) = nullptr;
  int (*close)(void *pcm) = nullptr;
  std::string missing;
  if (!openLateLibrary("libasound.so.2",
                       {{"snd_pcm_open", reinterpret_cast<void **>(&open)},
                        {"snd_pcm_type", reinterpret_cast<void **>(&type)},
                        {"snd_pcm_close", reinterpret_cast<void **>(&close)}},
                       missing))
    return false;
  void *pcm = nullptr;
  if (open(&pcm, "default", kPlayback, kNonBlocking) != 0)
    return false;
  const bool null = type(pcm) == kNullType;
  close(pcm);
  return null;
}

// SDL_mixer and the thirty-odd decoder and synthesiser libraries it brings are loaded
// when sound is first wanted, not at start.
// clang-format off
#define MIXER_FUNCTIONS(X) \
  X(Mix_, Init) X(Mix_, Quit) X(Mix_, OpenAudio) X(Mix_, CloseAudio) X(Mix_, AllocateChannels) \
  X(Mix_, LoadMUS_RW) X(Mix_, FreeMusic) X(Mix_, PlayMusic) X(Mix_, HaltMusic) X(Mix_, PauseMusic) \
  X(Mix_, ResumeMusic) X(Mix_, PlayingMusic) X(Mix_, PausedMusic) X(Mix_, VolumeMusic) \
  X(Mix_, LoadWAV_RW) X(Mix_, FreeChunk) X(Mix_, PlayChannelTimed) X(Mix_, HaltChannel) X(Mix_, Pause) \
  X(Mix_, Resume) X(Mix_, GetChunk) X(Mix_, GroupAvailable) X(Mix_, Volume) X(Mix_, SetPanning)
// clang-format on

struct Mixer {
  MIXER_FUNCTIONS(TV_LATE_MEMBER)
  bool load(std::string &error) {
    return openLateLibrary("libSDL2_mixer-2.0.so.0", {MIXER_FUNCTIONS(TV_LATE_ENTRY)}, error);
  }
};

class SdlAudio final : public AudioBackend {
public:
  ~SdlAudio() override { end(); }

  void playMusic(const SoundFile &file, bool loop) override {
    Mix_Music *music = open() ? loadMusic(file) : nullptr;
    if (!music)
      return;
    if (mix_->PlayMusic(music, loop ? -1 : 1) != 0) {
      log("audio: cannot play %s: %s", file.name.c_str(), SDL_GetError());
      return;
    }
    currentMusic_ = file.path;
  }

  void stopMusic(bool releaseData) override {
    if (state_ != State::Open)
      return;
    mix_->HaltMusic();
    if (releaseData) {
      if (auto it = music_.find(currentMusic_); it != music_.end()) {
        mix_->FreeMusic(it->second);
        music_.erase(it);
      }
      currentMusic_.clear();
    }
  }

  void pauseMusic() override {
    if (state_ == State::Open)
      mix_->PauseMusic();
  }

  void resumeMusic() override {
    if (state_ == State::Open)
      mix_->ResumeMusic();
  }

  bool isMusicPlaying() const override {
    return state_ == State::Open && mix_->PlayingMusic() && !mix_->PausedMusic();
  }

  void preloadMusic(const SoundFile &file) override {
    if (open())
      loadMusic(file);
  }

  unsigned playEffect(const SoundFile &file, bool loop, float /*pitch*/, float pan, float gain) override {
    Mix_Chunk *chunk = open() ? loadChunk(file) : nullptr;
    if (!chunk)
      return 0;
    int channel = mix_->GroupAvailable(-1);
    if (channel < 0)
      return 0; // every channel is busy: drop this one rather than cut another
    gain_[channel] = gain;
    mix_->Volume(channel, mixVolume(gain * effectsVolume_));
    // Full level on both sides for pan 0, which also removes the panning effect of a reused channel.
    mix_->SetPanning(channel, panLevel(1.0f - pan), panLevel(1.0f + pan));
    if (mix_->PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) {
      log("audio: cannot play %s: %s", file.name.c_str(), SDL_GetError());
      return 0;
    }
    unsigned id = nextId_++;
    if (nextId_ == 0)
      nextId_ = 1;
    ids_[channel] = id;
    return id;
  }

  void stopEffect(unsigned id) override {
    if (state_ != State::Open)
      return;
    for (int channel = 0; channel < kChannels; ++channel)
      if (ids_[channel] == id) {
        mix_->HaltChannel(channel);
        ids_[channel] = 0;
      }
  }

  void stopAllEffects() override {
    if (state_ == State::Open)
      mix_->HaltChannel(-1);
  }

  void pauseAllEffects() override {
    if (state_ == State::Open)
      mix_->Pause(-1);
  }

  void resumeAllEffects() override {
    if (state_ == State::Open)
      mix_->Resume(-1);
  }

  void preloadEffect(const SoundFile &file) override {
    if (open())
      loadChunk(file);
  }

  void unloadEffect(const SoundFile &file) override {
    auto it = chunks_.find(file.path);
    if (it == chunks_.end())
      return;
    // A chunk must not be freed while a channel still plays it.
    for (int channel = 0; channel < kChannels; ++channel)
      if (mix_->GetChunk(channel) == it->second)
        mix_->HaltChannel(channel);
    mix_->FreeChunk(it->second);
    chunks_.erase(it);
  }

  void setMusicVolume(float volume) override {
    musicVolume_ = volume;
    if (state_ == State::Open)
      mix_->VolumeMusic(mixVolume(volume));
  }

  void setEffectsVolume(float volume) override {
    effectsVolume_ = volume;
    if (state_ == State::Open)
      for (int channel = 0; channel < kChannels; ++channel)
        mix_->Volume(channel, mixVolume(gain_[channel] * volume));
  }

  // Opens the device the first time sound is wanted. Without one (no sound card, CI)
  // the failure is logged once and the back end stays silent until end().
  bool open() {
    if (state_ != State::Closed)
      return state_ == State::Open;
    state_ = State::Failed;
    std::string missing;
    if (!openSdl(missing) || !(mix_ = lateTable<Mixer>(missing))) {
      log("audio: SDL_mixer cannot be loaded, sound is off (%s)", missing.c_str());
      return false;
    }
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log("audio: no audio device, sound is off (%s)", SDL_GetError());
      return false;
    }
    // SDL's silent device keeps time itself, as a sound card would.
    if (const char *driver = SDL_GetCurrentAudioDriver();
        driver && std::strcmp(driver, "alsa") == 0 && alsaDefaultIsNull()) {
      SDL_AudioQuit();
      if (SDL_AudioInit("dummy") != 0) {
        log("audio: no audio device, sound is off (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
      }
      log("audio: ALSA's default device is its null device; sound is mixed on a timed silent device");
    }
    mix_->Init(MIX_INIT_MP3 | MIX_INIT_OGG); // a missing decoder shows when its file fails to load
    if (mix_->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      log("audio: no audio device, sound is off (%s)", SDL_GetError());
      mix_->Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    mix_->AllocateChannels(kChannels);
    mix_->VolumeMusic(mixVolume(musicVolume_));
    state_ = State::Open;
    return true;
  }

  void end() override {
    if (state_ == State::Open) {
      mix_->HaltChannel(-1);
      mix_->HaltMusic();
      for (auto &entry : chunks_)
        mix_->FreeChunk(entry.second);
      for (auto &entry : music_)
        mix_->FreeMusic(entry.second);
      mix_->CloseAudio();
      mix_->Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    chunks_.clear();
    music_.clear();
    currentMusic_.clear();
    state_ = State::Closed;
  }

private:
  enum class State { Closed, Open, Failed };

  Mix_Music *loadMusic(const SoundFile &file) {
    if (auto it = music_.find(file.path); it != music_.end())
      return it->second;
    // From a stream, so the decoder follows the content rather than the name's extension.
    Mix_Music *music = mix_->LoadMUS_RW(SDL_RWFromFile(file.path.c_str(), "rb"), 1);
    if (!music) {
      log("audio: cannot load %s: %s", file.name.c_str(), SDL_GetError());
      return nullptr;
    }
    music_[file.path] = music;
    return music;
  }

  Mix_Chunk *loadChunk(const SoundFile &file) {
    if (auto it = chunks_.find(file.path); it != chunks_.end())
      return it->second;
    Mix_Chunk *chunk = mix_->LoadWAV_RW(SDL_RWFromFile(file.path.c_str(), "rb"), 1);
    if (!chunk) {
      log("audio: cannot load %s: %s", file.name.c_str(), SDL_GetError());
      return nullptr;
    }
    chunks_[file.path] = chunk;
    return chunk;
  }

  State state_ = State::Closed;
  const Mixer *mix_ = nullptr;                                      // from the first open on
  std::map<std::string, Mix_Chunk *> chunks_;                       // by path
  std::map<std::string, Mix_Music *> music_;                        // by path
  std::string currentMusic_;                                        // path of the music last started
  std::vector<unsigned> ids_ = std::vector<unsigned>(kChannels, 0); // effect id per channel
  std::vector<float> gain_ = std::vector<float>(kChannels, 1.0f);   // effect gain per channel
  unsigned nextId_ = 1;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

} // namespace

std::shared_ptr<AudioBackend> createSdlAudio(bool openNow) {
  auto audio = std::make_shared<SdlAudio>();
  if (openNow)
    audio->open();
  return audio;
}

} // namespace tv
