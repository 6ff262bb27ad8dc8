/*
 * Resolves asset names to files and passes the work to the current back end, while keeping the
 * state that must outlive a back end: both volumes, the looping music asked for and whether music
 * is paused. Play and preload calls go through find(), so a back end only receives files that were
 * found. setBackend() replays the kept state into a new back end.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <algorithm>

namespace tv {

namespace {
// 1.5 becomes 1 and -0.2 becomes 0; NaN fails the comparison and so takes the 0 branch.
float clampVolume(float volume) {
  return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f; // NaN becomes silence too
}
} // namespace

AudioEngine &AudioEngine::shared() {
  static AudioEngine instance;
  return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_shared<NullAudio>()) {}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
  // backend_ is never null, which is why the other methods call it unchecked.
  backend_ = backend ? std::move(backend) : std::make_shared<NullAudio>();
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
  // Comes after the volumes so the music starts at the right level. The pause follows playMusic()
  // because there must be music to pause. One-shot music is not restarted.
  if (loopingMusic_) {
    backend_->playMusic(*loopingMusic_, true);
    if (musicPaused_)
      backend_->pauseMusic();
  }
}

std::optional<SoundFile> AudioEngine::find(const std::string &name) const {
  std::string path = FileUtils::shared().fullPathForFilename(name);
  if (path.empty()) {
    log("audio: sound file not found: %s", name.c_str());
    return std::nullopt;
  }
  return SoundFile{name, std::move(path)};
}

void AudioEngine::playBackgroundMusic(const std::string &name, bool loop) {
  std::optional<SoundFile> file = find(name);
  // Remembered even while the null back end is installed, so a later one can start it. One-shot
  // music or a missing file clears the earlier request.
  loopingMusic_ = loop ? file : std::nullopt;
  musicPaused_ = false;
  if (file)
    backend_->playMusic(*file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  loopingMusic_.reset();
  backend_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
  // Kept here as well, so that a back end installed during the pause starts its music paused.
  musicPaused_ = true;
  backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  musicPaused_ = false;
  backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  return backend_->isMusicPlaying();
}

void AudioEngine::preloadBackgroundMusic(const std::string &name) {
  if (std::optional<SoundFile> file = find(name))
    backend_->preloadMusic(*file);
}

unsigned AudioEngine::playEffect(const std::string &name, bool loop, float pitch, float pan, float gain) {
  std::optional<SoundFile> file = find(name);
  return file ? backend_->playEffect(*file, loop, pitch, pan, gain) : 0;
}

void AudioEngine::stopEffect(unsigned id) {
  // 0 is what playEffect() returns when nothing started, so callers may pass its result straight
  // back.
  if (id != 0)
    backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
  backend_->stopAllEffects();
}
void AudioEngine::pauseAllEffects() {
  backend_->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
  backend_->resumeAllEffects();
}

void AudioEngine::preloadEffect(const std::string &name) {
  if (std::optional<SoundFile> file = find(name))
    backend_->preloadEffect(*file);
}

void AudioEngine::unloadEffect(const std::string &name) {
  // A file that does not exist was never loaded: nothing to say.
  std::string path = FileUtils::shared().fullPathForFilename(name);
  if (!path.empty())
    backend_->unloadEffect(SoundFile{name, std::move(path)});
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::end() {
  // Without this, a back end installed later would start the old music again; the volumes are
  // kept.
  loopingMusic_.reset();
  backend_->end();
}

} // namespace tv
