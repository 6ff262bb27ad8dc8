#pragma once

#include "engine/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace tv {

// Plays nothing and writes down every call in order, so tests can read exactly
// what was played. Volumes are kept as state rather than as calls.
class RecordingAudio final : public AudioBackend {
public:
  enum class Kind {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    PreloadMusic,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    PreloadEffect,
    UnloadEffect,
    End,
  };

  struct Call {
    Kind kind = Kind::End;
    std::string name;         // the asset name, for calls that take a file
    bool loop = false;        // PlayMusic, PlayEffect
    float pitch = 1.0f;       // PlayEffect
    float pan = 0.0f;         // PlayEffect
    float gain = 1.0f;        // PlayEffect
    unsigned id = 0;          // PlayEffect (the id handed out), StopEffect
    bool releaseData = false; // StopMusic
  };

  void playMusic(const SoundFile &file, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override { return music_ == MusicState::Playing; }
  void preloadMusic(const SoundFile &file) override;

  unsigned playEffect(const SoundFile &file, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void preloadEffect(const SoundFile &file) override;
  void unloadEffect(const SoundFile &file) override;

  void setMusicVolume(float volume) override { musicVolume_ = volume; }
  void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
  void end() override;

  const std::vector<Call> &calls() const { return calls_; }
  // One call as a line: its name, the file, " loop" and the effect's "#id" where they apply
  // ("playEffect sound/effect/SE_Positive.mp3 #3", "stopMusic"); the same lines whatever
  // records them, so runs on different hosts compare line by line.
  static std::string describe(const Call &call);
  void clear() { calls_.clear(); }
  // Names of the music and of the effects started, in order.
  std::vector<std::string> musicPlayed() const { return namesOf(Kind::PlayMusic); }
  std::vector<std::string> effectsPlayed() const { return namesOf(Kind::PlayEffect); }
  // Names of looping effects started and not stopped since, in the order started.
  std::vector<std::string> loopingEffects() const;
  // The music last started, whether or not it still plays.
  const std::string &currentMusic() const { return currentMusic_; }
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

private:
  enum class MusicState { Stopped, Playing, Paused };

  Call &record(Kind kind, const std::string &name = {});
  std::vector<std::string> namesOf(Kind kind) const;

  std::vector<Call> calls_;
  MusicState music_ = MusicState::Stopped;
  std::string currentMusic_;
  unsigned nextId_ = 1;
  std::map<unsigned, std::string> looping_; // by id, so in the order started
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

} // namespace tv
