/*
 * Answers whether an asset exists and reads its bytes by calling static Java methods of the host
 * through JNI. Both look up the method, pass the name as a Java string, and give "not there" if
 * either step fails.
 */
#include "platform/android/JniAssets.h"

bool JniAssets::has(const std::string &name) {
  JniHost::Method m = host_->find("hasAsset", "(Ljava/lang/String;)Z");
  jstring text = m.id ? JniHost::newString(m.env, name) : nullptr;
  if (!text)
    return false;
  bool found = m.env->CallStaticBooleanMethod(m.host, m.id, text);
  m.env->DeleteLocalRef(text);
  return !JniHost::threw(m.env, "hasAsset") && found;
}

std::optional<std::vector<unsigned char>> JniAssets::read(const std::string &name) {
  JniHost::Method m = host_->find("readAsset", "(Ljava/lang/String;)[B");
  jstring text = m.id ? JniHost::newString(m.env, name) : nullptr;
  if (!text)
    return std::nullopt;
  auto bytes = static_cast<jbyteArray>(m.env->CallStaticObjectMethod(m.host, m.id, text));
  m.env->DeleteLocalRef(text);
  // The exception check comes first, so it runs even when the array is null.
  if (JniHost::threw(m.env, "readAsset") || !bytes)
    return std::nullopt;
  std::vector<unsigned char> data = JniHost::bytesOf(m.env, bytes);
  m.env->DeleteLocalRef(bytes);
  return data;
}
