#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

// The app's host activity class as the library reaches it: the JVM, the class (looked up on
// the thread that loads the library, the only one whose class loader sees the app's classes,
// and kept) and its static methods, found by name and signature on each call so that a host
// without one of them still runs.
class JniHost {
public:
  // `className` in the JNI form, "com/example/AppActivity".
  JniHost(JavaVM *vm, std::string className);
  ~JniHost();
  JniHost(const JniHost &) = delete;
  JniHost &operator=(const JniHost &) = delete;

  JavaVM *vm() const { return vm_; }
  // The calling thread's environment, attaching the thread when it is not yet (it is
  // detached again when it ends); null when the JVM refuses.
  JNIEnv *env();

  struct Method {
    JNIEnv *env;
    jclass host;
    jmethodID id; // null when the host lacks the method (the lookup's exception cleared)
  };
  Method find(const char *name, const char *signature);

  // Clears what the host's method threw; true when it threw.
  static bool threw(JNIEnv *env, const char *method);
  // A Java string of `text`, or null when it is not UTF-8 the JVM takes (a NUL, a broken
  // or four-byte sequence): such a text never reaches the host.
  static jstring newString(JNIEnv *env, const std::string &text);
  // A Java string's text in UTF-8 (empty for null).
  static std::string utf8Of(JNIEnv *env, jstring text);
  // The bytes of a Java byte array (none for null).
  static std::vector<unsigned char> bytesOf(JNIEnv *env, jbyteArray array);

private:
  jclass hostClass(JNIEnv *env);

  JavaVM *vm_;
  std::string className_;
  jclass class_ = nullptr; // a global reference once found
};
