#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "platform/android/JniHost.h"

// The game's sound played by the app, with the platform's own players: static methods of the
// host class, each given the sound's asset name (the host reads it from its package).
//   playMusic (Ljava/lang/String;Z)V     stopMusic (Z)V   pauseMusic ()V   resumeMusic ()V
//   isMusicPlaying ()Z                   preloadMusic (Ljava/lang/String;)V
//   playEffect (Ljava/lang/String;ZFFF)I (loop, pitch, pan, gain; the effect's id, 0 when none)
//   stopEffect (I)V   stopAllEffects ()V   pauseAllEffects ()V   resumeAllEffects ()V
//   preloadEffect (Ljava/lang/String;)V  unloadEffect (Ljava/lang/String;)V
//   setMusicVolume (F)V   setEffectsVolume (F)V   endSound ()V
// A method the host lacks plays nothing, as on a phone without sound.
class JniAudio final : public tv::AudioBackend {
public:
  explicit JniAudio(std::shared_ptr<JniHost> host) : host_(std::move(host)) {}

  void playMusic(const tv::SoundFile &file, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override { call("pauseMusic", "()V", {}); }
  void resumeMusic() override { call("resumeMusic", "()V", {}); }
  bool isMusicPlaying() const override;
  void preloadMusic(const tv::SoundFile &file) override { callWithName("preloadMusic", file); }

  unsigned playEffect(const tv::SoundFile &file, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override { call("stopAllEffects", "()V", {}); }
  void pauseAllEffects() override { call("pauseAllEffects", "()V", {}); }
  void resumeAllEffects() override { call("resumeAllEffects", "()V", {}); }
  void preloadEffect(const tv::SoundFile &file) override { callWithName("preloadEffect", file); }
  void unloadEffect(const tv::SoundFile &file) override { callWithName("unloadEffect", file); }

  void setMusicVolume(float volume) override;
  void setEffectsVolume(float volume) override;
  void end() override { call("endSound", "()V", {}); }

private:
  // A void method with `args`.
  void call(const char *name, const char *signature, std::initializer_list<jvalue> args) const;
  // A "(Ljava/lang/String;)V" method with the sound's name.
  void callWithName(const char *name, const tv::SoundFile &file) const;

  std::shared_ptr<JniHost> host_;
};
