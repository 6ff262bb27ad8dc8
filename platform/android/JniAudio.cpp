/*
 * Plays sound by calling static Java methods of the host class. A call looks its method up by name
 * and signature, packs the arguments into jvalue slots, runs it and clears whatever the host
 * threw, so that no exception is pending at the next JNI call. When the method is missing, or the
 * sound's name cannot become a Java string, nothing is called and a query answers false or 0.
 */
#include "platform/android/JniAudio.h"

#include <vector>

namespace {

// The union member written must match the letter in the signature: z for Z here, f for F and l for
// an object below.
jvalue boolean(bool value) {
  jvalue v;
  v.z = value ? JNI_TRUE : JNI_FALSE;
  return v;
}
jvalue real(float value) {
  jvalue v;
  v.f = value;
  return v;
}
jvalue object(jobject value) {
  jvalue v;
  v.l = value;
  return v;
}

} // namespace

void JniAudio::call(const char *name, const char *signature, std::initializer_list<jvalue> args) const {
  JniHost::Method m = host_->find(name, signature);
  if (!m.id)
    return;
  std::vector<jvalue> values(args);
  m.env->CallStaticVoidMethodA(m.host, m.id, values.data());
  JniHost::threw(m.env, name);
}

void JniAudio::callWithName(const char *name, const tv::SoundFile &file) const {
  JniHost::Method m = host_->find(name, "(Ljava/lang/String;)V");
  // m.env may be null when m.id is, so the string is made only once the method is found.
  jstring text = m.id ? JniHost::newString(m.env, file.name) : nullptr;
  if (!text)
    return;
  jvalue args[] = {object(text)};
  m.env->CallStaticVoidMethodA(m.host, m.id, args);
  JniHost::threw(m.env, name);
  // On a thread the library attached itself, no return to Java would free this reference.
  m.env->DeleteLocalRef(text);
}

void JniAudio::playMusic(const tv::SoundFile &file, bool loop) {
  JniHost::Method m = host_->find("playMusic", "(Ljava/lang/String;Z)V");
  jstring text = m.id ? JniHost::newString(m.env, file.name) : nullptr;
  if (!text)
    return;
  jvalue args[] = {object(text), boolean(loop)};
  m.env->CallStaticVoidMethodA(m.host, m.id, args);
  JniHost::threw(m.env, "playMusic");
  m.env->DeleteLocalRef(text);
}

void JniAudio::stopMusic(bool releaseData) {
  call("stopMusic", "(Z)V", {boolean(releaseData)});
}

bool JniAudio::isMusicPlaying() const {
  JniHost::Method m = host_->find("isMusicPlaying", "()Z");
  if (!m.id)
    return false;
  bool playing = m.env->CallStaticBooleanMethod(m.host, m.id);
  // threw comes first so that the exception is cleared even when playing is false.
  return !JniHost::threw(m.env, "isMusicPlaying") && playing;
}

unsigned JniAudio::playEffect(const tv::SoundFile &file, bool loop, float pitch, float pan, float gain) {
  JniHost::Method m = host_->find("playEffect", "(Ljava/lang/String;ZFFF)I");
  jstring text = m.id ? JniHost::newString(m.env, file.name) : nullptr;
  if (!text)
    return 0;
  jvalue args[] = {object(text), boolean(loop), real(pitch), real(pan), real(gain)};
  jint id = m.env->CallStaticIntMethodA(m.host, m.id, args);
  // DeleteLocalRef is one of the few JNI calls allowed while an exception is pending, so it may
  // precede the check.
  m.env->DeleteLocalRef(text);
  // A negative id is the host's fault; no effect plays that the game could stop.
  return JniHost::threw(m.env, "playEffect") || id < 0 ? 0 : static_cast<unsigned>(id);
}

void JniAudio::stopEffect(unsigned id) {
  jvalue v;
  v.i = static_cast<jint>(id);
  call("stopEffect", "(I)V", {v});
}

void JniAudio::setMusicVolume(float volume) {
  call("setMusicVolume", "(F)V", {real(volume)});
}

void JniAudio::setEffectsVolume(float volume) {
  call("setEffectsVolume", "(F)V", {real(volume)});
}
