/*
 * Reaches the host class over JNI from whichever thread calls. find gets the thread's environment,
 * then the cached class, then the method; a failure at any step leaves the id null, so callers
 * need to test only that. After a call the caller must run threw, since most JNI functions may not
 * be used while an exception is pending. The static helpers copy text and bytes across.
 */
#include "platform/android/JniHost.h"

#include "engine/base/Log.h"

namespace {

// Detaches the thread when it ends if the library attached it: a thread that ends attached
// stops the whole app on a phone.
struct Attachment {
  JavaVM *vm = nullptr;
  ~Attachment() {
    if (vm)
      vm->DetachCurrentThread();
  }
};
thread_local Attachment t_attachment;

} // namespace

JniHost::JniHost(JavaVM *vm, std::string className) : vm_(vm), className_(std::move(className)) {
  if (JNIEnv *e = env())
    hostClass(e);
}

JniHost::~JniHost() {
  JNIEnv *e = nullptr;
  // Asks GetEnv rather than env(), so that destroying the object does not attach a thread.
  if (class_ && vm_->GetEnv(reinterpret_cast<void **>(&e), JNI_VERSION_1_6) == JNI_OK)
    e->DeleteGlobalRef(class_);
}

JNIEnv *JniHost::env() {
  JNIEnv *e = nullptr;
  jint state = vm_->GetEnv(reinterpret_cast<void **>(&e), JNI_VERSION_1_6);
  if (state == JNI_OK)
    return e;
  if (state != JNI_EDETACHED || vm_->AttachCurrentThread(reinterpret_cast<void **>(&e), nullptr) != JNI_OK)
    return nullptr;
  // Set only when the library did the attaching; threads the app attached must stay so.
  t_attachment.vm = vm_;
  return e;
}

jclass JniHost::hostClass(JNIEnv *e) {
  if (class_)
    return class_;
  jclass found = e->FindClass(className_.c_str());
  if (!found) {
    // The failed lookup left an exception pending, which must go before the next JNI call. The
    // failure is not cached, so a later find looks again.
    e->ExceptionClear();
    tv::log("host: no class %s", className_.c_str());
    return nullptr;
  }
  // The local reference is good only on this thread and until the native call returns; the global
  // one serves other threads too.
  class_ = static_cast<jclass>(e->NewGlobalRef(found));
  e->DeleteLocalRef(found);
  return class_;
}

JniHost::Method JniHost::find(const char *name, const char *signature) {
  JNIEnv *e = env();
  jclass host = e ? hostClass(e) : nullptr;
  jmethodID method = host ? e->GetStaticMethodID(host, name, signature) : nullptr;
  if (host && !method)
    e->ExceptionClear();
  return {e, host, method};
}

bool JniHost::threw(JNIEnv *e, const char *method) {
  if (!e->ExceptionCheck())
    return false;
  e->ExceptionClear();
  tv::log("host: %s threw", method);
  return true;
}

jstring JniHost::newString(JNIEnv *e, const std::string &text) {
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0x41 one, 0xC3 two, 0xE4 three. A stray 0x80 or a four-byte
    // lead such as 0xF0 gives 0, and the text is refused.
    std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : 0;
    if (byte == 0 || length == 0 || i + length > text.size())
      return nullptr;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return nullptr;
    i += length;
  }
  return e->NewStringUTF(text.c_str());
}

std::vector<unsigned char> JniHost::bytesOf(JNIEnv *e, jbyteArray array) {
  std::vector<unsigned char> bytes;
  if (!array)
    return bytes;
  bytes.resize(static_cast<std::size_t>(e->GetArrayLength(array)));
  e->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<jbyte *>(bytes.data()));
  return bytes;
}

std::string JniHost::utf8Of(JNIEnv *e, jstring text) {
  if (!text)
    return {};
  const char *chars = e->GetStringUTFChars(text, nullptr);
  std::string result = chars ? chars : "";
  if (chars)
    e->ReleaseStringUTFChars(text, chars);
  return result;
}
