#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace tv {

// The game's one audio interface. File names are asset names, resolved through
// FileUtils; a missing file logs one line and plays nothing. The work is done by a
// swappable back end (null by default; recording in tests; SDL_mixer on the desktop).
class AudioEngine {
public:
  static AudioEngine &shared();

  // Installs a back end (null when empty) and hands it the current volumes and
  // the looping background music asked for (so a back end may come late, once
  // the game shows). The previous back end is dropped, which stops whatever it
  // was playing.
  void setBackend(std::shared_ptr<AudioBackend> backend);
  AudioBackend &backend() const { return *backend_; }

  void playBackgroundMusic(const std::string &name, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  void preloadBackgroundMusic(const std::string &name);

  // Returns the effect's id for stopEffect, or 0 when nothing plays.
  unsigned playEffect(const std::string &name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                      float gain = 1.0f);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void preloadEffect(const std::string &name);
  void unloadEffect(const std::string &name);

  // Volumes are clamped to 0..1.
  float backgroundMusicVolume() const { return musicVolume_; }
  void setBackgroundMusicVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume);

  // Stops all sound and frees the back end's data; later calls start it up again.
  void end();

private:
  AudioEngine();
  // The file for `name`, or nothing (after logging) when it does not exist.
  std::optional<SoundFile> find(const std::string &name) const;

  std::shared_ptr<AudioBackend> backend_;
  std::optional<SoundFile> loopingMusic_; // asked for and not stopped
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

} // namespace tv
