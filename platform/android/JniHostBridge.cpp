/*
 * Answers the game's questions by calling static methods of the host class through its own
 * JniHost. An empty optional, or false from login and switchAccount, means the host lacks the
 * method. Text comes back as GB2312 bytes for the device ID and as UTF-8 for the language.
 */
#include "platform/android/JniHostBridge.h"

std::string JniHostBridge::jstringTostring(JNIEnv *e, jstring text) {
  if (!text)
    return {};
  jclass stringClass = e->GetObjectClass(text);
  jmethodID getBytes = e->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
  jstring charset = e->NewStringUTF("GB2312");
  // Java does the conversion: an ASCII letter stays one byte, while U+4E2D becomes the two bytes
  // D6 D0.
  auto bytes = static_cast<jbyteArray>(e->CallObjectMethod(text, getBytes, charset));
  std::string result;
  if (!JniHost::threw(e, "getBytes") && bytes) {
    jsize length = e->GetArrayLength(bytes);
    result.resize(static_cast<std::size_t>(length));
    e->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte *>(result.data()));
    e->DeleteLocalRef(bytes);
  }
  e->DeleteLocalRef(charset);
  e->DeleteLocalRef(stringClass);
  return result;
}

std::optional<std::string> JniHostBridge::getDeviceID() {
  JniHost::Method m = host_.find("getDeviceID", "()Ljava/lang/String;");
  if (!m.id)
    return std::nullopt;
  auto id = static_cast<jstring>(m.env->CallStaticObjectMethod(m.host, m.id));
  // A throw gives an empty string, as a null ID does; nullopt is kept for a missing method.
  if (JniHost::threw(m.env, "getDeviceID"))
    return std::string();
  std::string text = jstringTostring(m.env, id);
  m.env->DeleteLocalRef(id);
  return text;
}

std::optional<int> JniHostBridge::getPlatform() {
  JniHost::Method m = host_.find("getPlatform", "()I");
  if (!m.id)
    return std::nullopt;
  jint code = m.env->CallStaticIntMethod(m.host, m.id);
  // Unlike in getDeviceID, a throw gives nullopt: the number returned after an exception means
  // nothing.
  if (JniHost::threw(m.env, "getPlatform"))
    return std::nullopt;
  return code;
}

bool JniHostBridge::callVoid(const char *name) {
  JniHost::Method m = host_.find(name, "()V");
  if (!m.id)
    return false;
  m.env->CallStaticVoidMethod(m.host, m.id);
  // A throw is logged and cleared but the result is still true, which says only that the method
  // exists.
  JniHost::threw(m.env, name);
  return true;
}

bool JniHostBridge::login() {
  return callVoid("login");
}

bool JniHostBridge::switchAccount() {
  return callVoid("switchAccount");
}

std::optional<std::string> JniHostBridge::getLanguage() {
  JniHost::Method m = host_.find("getLanguage", "()Ljava/lang/String;");
  if (!m.id)
    return std::nullopt;
  auto language = static_cast<jstring>(m.env->CallStaticObjectMethod(m.host, m.id));
  if (JniHost::threw(m.env, "getLanguage"))
    return std::nullopt;
  std::string text = JniHost::utf8Of(m.env, language);
  m.env->DeleteLocalRef(language);
  return text;
}
