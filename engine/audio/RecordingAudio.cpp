/*
 * Appends playback, preload and unload calls to a list through `record`, and keeps beside it a
 * small model of what would be sounding: the music's state and the looping effects by id. One-shot
 * effects appear in the list alone, since nothing here tells when they would end. `clear` empties
 * the list but leaves the model and the id counter as they are.
 */
#include "engine/audio/RecordingAudio.h"

namespace tv {

std::string RecordingAudio::describe(const Call &call) {
  // Indexed by the value of `Kind`, so the names must keep the enum's order and a new kind needs
  // its name at the same place.
  static constexpr const char *kNames[] = {
      "playMusic",  "stopMusic",      "pauseMusic",      "resumeMusic",      "preloadMusic",  "playEffect",
      "stopEffect", "stopAllEffects", "pauseAllEffects", "resumeAllEffects", "preloadEffect", "unloadEffect",
      "end"};
  std::string line = kNames[static_cast<int>(call.kind)];
  if (!call.name.empty())
    line += " " + call.name;
  if (call.loop)
    line += " loop";
  // A looping effect with id 3 ends in " loop #3". Pitch, pan, gain and `releaseData` are not part
  // of the line.
  if (call.kind == Kind::PlayEffect || call.kind == Kind::StopEffect)
    line += " #" + std::to_string(call.id);
  return line;
}

// The reference points into `calls_` and holds only until the next `record`, which may move the
// elements.
RecordingAudio::Call &RecordingAudio::record(Kind kind, const std::string &name) {
  Call &call = calls_.emplace_back();
  call.kind = kind;
  call.name = name;
  return call;
}

void RecordingAudio::playMusic(const SoundFile &file, bool loop) {
  record(Kind::PlayMusic, file.name).loop = loop;
  music_ = MusicState::Playing;
  currentMusic_ = file.name;
}

void RecordingAudio::stopMusic(bool releaseData) {
  record(Kind::StopMusic).releaseData = releaseData;
  music_ = MusicState::Stopped;
}

void RecordingAudio::pauseMusic() {
  record(Kind::PauseMusic);
  // Only playing music can become paused, so a pause and resume after a stop leave it stopped.
  if (music_ == MusicState::Playing)
    music_ = MusicState::Paused;
}

void RecordingAudio::resumeMusic() {
  record(Kind::ResumeMusic);
  if (music_ == MusicState::Paused)
    music_ = MusicState::Playing;
}

void RecordingAudio::preloadMusic(const SoundFile &file) {
  record(Kind::PreloadMusic, file.name);
}

unsigned RecordingAudio::playEffect(const SoundFile &file, bool loop, float pitch, float pan, float gain) {
  Call &call = record(Kind::PlayEffect, file.name);
  call.loop = loop;
  call.pitch = pitch;
  call.pan = pan;
  call.gain = gain;
  call.id = nextId_++;
  if (loop)
    looping_[call.id] = file.name;
  return call.id;
}

void RecordingAudio::stopEffect(unsigned id) {
  record(Kind::StopEffect).id = id;
  // The id of a one-shot or unknown effect is not in the map, and erasing it changes nothing.
  looping_.erase(id);
}

void RecordingAudio::stopAllEffects() {
  record(Kind::StopAllEffects);
  looping_.clear();
}

void RecordingAudio::pauseAllEffects() {
  // Paused loops stay in `looping_`: they have not been stopped.
  record(Kind::PauseAllEffects);
}
void RecordingAudio::resumeAllEffects() {
  record(Kind::ResumeAllEffects);
}
void RecordingAudio::preloadEffect(const SoundFile &file) {
  record(Kind::PreloadEffect, file.name);
}

void RecordingAudio::unloadEffect(const SoundFile &file) {
  record(Kind::UnloadEffect, file.name);
  // Unloading stops the effect's playing copies, as a real device does.
  std::erase_if(looping_, [&](const auto &entry) { return entry.second == file.name; });
}

void RecordingAudio::end() {
  // `nextId_` runs on, so effects started after this do not reuse earlier ids.
  record(Kind::End);
  music_ = MusicState::Stopped;
  looping_.clear();
}

std::vector<std::string> RecordingAudio::loopingEffects() const {
  std::vector<std::string> names;
  for (const auto &entry : looping_)
    names.push_back(entry.second);
  return names;
}

std::vector<std::string> RecordingAudio::namesOf(Kind kind) const {
  std::vector<std::string> names;
  for (const Call &call : calls_)
    if (call.kind == kind)
      names.push_back(call.name);
  return names;
}

} // namespace tv
