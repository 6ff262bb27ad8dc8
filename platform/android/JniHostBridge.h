#pragma once

#include <jni.h>

#include <string>

#include "game/online/HostBridge.h"

// The host bridge of the phone app: the static methods of the host activity class, found
// by name and signature on each call, so that a host without one of them still runs.
class JniHostBridge : public HostBridge {
public:
  // `className` in the JNI form, "com/example/AppActivity". The class is looked up now,
  // on the thread that loads the library (the only one whose class loader sees the app's
  // classes), and kept; a host class not found now is looked up again on each call.
  JniHostBridge(JavaVM *vm, std::string className);
  ~JniHostBridge() override;
  JniHostBridge(const JniHostBridge &) = delete;
  JniHostBridge &operator=(const JniHostBridge &) = delete;

  std::optional<std::string> getDeviceID() override;
  std::optional<int> getPlatform() override;
  bool login() override;
  bool switchAccount() override;

  // The host's text as the game keeps it: its GB2312 bytes ("getBytes" with that charset).
  static std::string jstringTostring(JNIEnv *env, jstring text);

private:
  // The calling thread's environment, attaching the thread when it is not yet.
  JNIEnv *env();
  jclass hostClass(JNIEnv *env);
  struct Method {
    JNIEnv *env;
    jclass host;
    jmethodID id; // null when the host lacks the method (the lookup's exception cleared)
  };
  // Looked up on every call: a host may come without any of its methods.
  Method find(const char *name, const char *signature);
  // Calls a "()V" method; false when the host lacks it.
  bool callVoid(const char *name);
  // Clears what the host's method threw; true when it threw.
  static bool threw(JNIEnv *env, const char *method);

  JavaVM *vm_;
  std::string className_;
  jclass class_ = nullptr; // a global reference once found
};
