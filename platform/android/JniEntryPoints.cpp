// The library's side of the phone app: the bridge installed when the app loads the library,
// and the two native methods of the host activity class.

#include <jni.h>

#include <memory>

#include "game/online/HostBridge.h"
#include "platform/android/JniHostBridge.h"

// TAVRIN_HOST_CLASS ("com/example/AppActivity") and TAVRIN_JNI_PREFIX (its mangled form,
// Java_com_example_AppActivity_) come from the build setting TAVRIN_HOST_ACTIVITY.
#define TAVRIN_JNI_JOIN(prefix, name) prefix##name
#define TAVRIN_JNI_EXPAND(prefix, name) TAVRIN_JNI_JOIN(prefix, name)
#define TAVRIN_JNI(name) TAVRIN_JNI_EXPAND(TAVRIN_JNI_PREFIX, name)

namespace {
std::unique_ptr<JniHostBridge> g_pJniBridge;
} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *vm, void *) {
  g_pJniBridge = std::make_unique<JniHostBridge>(vm, TAVRIN_HOST_CLASS);
  setHostBridge(g_pJniBridge.get());
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM *, void *) {
  if (getHostBridge() == g_pJniBridge.get())
    setHostBridge(nullptr);
  g_pJniBridge.reset();
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(loginCallback)(JNIEnv *env, jclass, jint logID, jstring data) {
  loginCallback(logID, JniHostBridge::jstringTostring(env, data));
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(callSoundCpp)(JNIEnv *, jclass, jint type) {
  callSoundCpp(type);
}
