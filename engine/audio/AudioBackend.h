#pragma once

#include <string>

namespace tv {

// A sound as the game names it ("sound/effect/SE_Positive.mp3") and the file it was found at.
struct SoundFile {
  std::string name;
  std::string path;
};

// Does the work behind AudioEngine. The engine has already resolved the file and
// checked that it exists; volumes are in 0..1.
class AudioBackend {
public:
  virtual ~AudioBackend() = default;

  virtual void playMusic(const SoundFile &file, bool loop) = 0;
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual bool isMusicPlaying() const = 0;
  virtual void preloadMusic(const SoundFile &file) = 0;

  // Returns the id of the playing effect, or 0 when nothing plays.
  virtual unsigned playEffect(const SoundFile &file, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void preloadEffect(const SoundFile &file) = 0;
  virtual void unloadEffect(const SoundFile &file) = 0;

  virtual void setMusicVolume(float volume) = 0;
  virtual void setEffectsVolume(float volume) = 0;

  // Stops everything and frees what the back end holds.
  virtual void end() = 0;
};

// Plays nothing: the default, and what a missing sound device falls back to.
class NullAudio final : public AudioBackend {
public:
  void playMusic(const SoundFile &, bool) override {}
  void stopMusic(bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() const override { return false; }
  void preloadMusic(const SoundFile &) override {}
  unsigned playEffect(const SoundFile &, bool, float, float, float) override { return 0; }
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void preloadEffect(const SoundFile &) override {}
  void unloadEffect(const SoundFile &) override {}
  void setMusicVolume(float) override {}
  void setEffectsVolume(float) override {}
  void end() override {}
};

} // namespace tv
