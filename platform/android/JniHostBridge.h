#pragma once

#include <jni.h>

#include <string>

#include "game/common/HostBridge.h"
#include "platform/android/JniHost.h"

// The host bridge of the phone app: the static methods of the host activity class.
class JniHostBridge : public HostBridge {
public:
  // `className` in the JNI form, "com/example/AppActivity", looked up now (see JniHost).
  JniHostBridge(JavaVM *vm, std::string className) : host_(vm, std::move(className)) {}

  std::optional<std::string> getDeviceID() override;
  std::optional<int> getPlatform() override;
  bool login() override;
  bool switchAccount() override;
  // "getLanguage" ()Ljava/lang/String; the language code of the phone's locale ("en", "zh").
  std::optional<std::string> getLanguage() override;

  // The host's text as the game keeps it: its GB2312 bytes ("getBytes" with that charset).
  static std::string jstringTostring(JNIEnv *env, jstring text);

private:
  // Calls a "()V" method; false when the host lacks it.
  bool callVoid(const char *name);

  JniHost host_;
};
