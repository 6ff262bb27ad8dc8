/*
 * Calls static Java methods of the host activity through JNI and turns their results into C++
 * values. Each call goes through find, which gets the thread's environment, the cached class and
 * the method id; a null id means that the call cannot be made. Java exceptions are cleared here,
 * because most JNI functions must not be called while one is pending.
 */
#include "platform/android/JniHostBridge.h"

#include "engine/base/Log.h"

JniHostBridge::JniHostBridge(JavaVM *vm, std::string className) : vm_(vm), className_(std::move(className)) {
  if (JNIEnv *e = env())
    hostClass(e);
}

JniHostBridge::~JniHostBridge() {
  // Plain GetEnv instead of env(), so that destruction never attaches a thread just to drop the
  // reference.
  JNIEnv *e = nullptr;
  if (class_ && vm_->GetEnv(reinterpret_cast<void **>(&e), JNI_VERSION_1_6) == JNI_OK)
    e->DeleteGlobalRef(class_);
}

JNIEnv *JniHostBridge::env() {
  JNIEnv *e = nullptr;
  jint state = vm_->GetEnv(reinterpret_cast<void **>(&e), JNI_VERSION_1_6);
  if (state == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void **>(&e), nullptr) != JNI_OK)
    return nullptr;
  // After a successful attach, state still holds JNI_EDETACHED, so both values mean that e is
  // usable.
  return state == JNI_OK || state == JNI_EDETACHED ? e : nullptr;
}

jclass JniHostBridge::hostClass(JNIEnv *e) {
  if (class_)
    return class_;
  jclass found = e->FindClass(className_.c_str());
  if (!found) {
    e->ExceptionClear();
    tv::log("host: no class %s", className_.c_str());
    return nullptr;
  }
  // A local reference ends with the native call and belongs to one thread; only a global one can
  // be kept in class_.
  class_ = static_cast<jclass>(e->NewGlobalRef(found));
  e->DeleteLocalRef(found);
  return class_;
}

bool JniHostBridge::threw(JNIEnv *e, const char *method) {
  if (!e->ExceptionCheck())
    return false;
  e->ExceptionClear();
  tv::log("host: %s threw", method);
  return true;
}

std::string JniHostBridge::jstringTostring(JNIEnv *e, jstring text) {
  if (!text)
    return {};
  jclass stringClass = e->GetObjectClass(text);
  jmethodID getBytes = e->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
  jstring charset = e->NewStringUTF("GB2312");
  auto bytes = static_cast<jbyteArray>(e->CallObjectMethod(text, getBytes, charset));
  std::string result;
  // The exception check comes before any further JNI call. If getBytes threw, the result stays
  // empty.
  if (!threw(e, "getBytes") && bytes) {
    jsize length = e->GetArrayLength(bytes);
    result.resize(static_cast<std::size_t>(length));
    e->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte *>(result.data()));
    e->DeleteLocalRef(bytes);
  }
  // Released by hand, since a thread attached from native code has no return to Java that would
  // free its local references.
  e->DeleteLocalRef(charset);
  e->DeleteLocalRef(stringClass);
  return result;
}

JniHostBridge::Method JniHostBridge::find(const char *name, const char *signature) {
  JNIEnv *e = env();
  jclass host = e ? hostClass(e) : nullptr;
  jmethodID method = host ? e->GetStaticMethodID(host, name, signature) : nullptr;
  if (host && !method)
    e->ExceptionClear();
  return {e, host, method};
}

std::optional<std::string> JniHostBridge::getDeviceID() {
  Method m = find("getDeviceID", "()Ljava/lang/String;");
  if (!m.id)
    return std::nullopt;
  auto id = static_cast<jstring>(m.env->CallStaticObjectMethod(m.host, m.id));
  // A method that throws exists all the same, so the answer is an empty id; nullopt is kept for a
  // method that could not be found. getPlatform returns nullopt in both cases.
  if (threw(m.env, "getDeviceID"))
    return std::string();
  std::string text = jstringTostring(m.env, id);
  m.env->DeleteLocalRef(id);
  return text;
}

std::optional<int> JniHostBridge::getPlatform() {
  Method m = find("getPlatform", "()I");
  if (!m.id)
    return std::nullopt;
  jint code = m.env->CallStaticIntMethod(m.host, m.id);
  if (threw(m.env, "getPlatform"))
    return std::nullopt;
  return code;
}

bool JniHostBridge::callVoid(const char *name) {
  Method m = find(name, "()V");
  if (!m.id)
    return false;
  m.env->CallStaticVoidMethod(m.host, m.id);
  // The result is ignored: true means that the method was found and called, even if it threw.
  threw(m.env, name);
  return true;
}

bool JniHostBridge::login() {
  return callVoid("login");
}

bool JniHostBridge::switchAccount() {
  return callVoid("switchAccount");
}
