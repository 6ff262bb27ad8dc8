// The library's side of the phone app: the bridge installed when the app loads the library,
// the app's sound, assets and HTTP installed as the game starts, and the native methods of
// the host activity class. Every method but nativeHttpDone comes on the app's render thread.

#include <jni.h>

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/net/HttpClient.h"
#include "engine/res/FileUtils.h"
#include "game/common/HostBridge.h"
#include "game/shell/AppDelegate.h"
#include "platform/android/JniAssets.h"
#include "platform/android/JniAudio.h"
#include "platform/android/JniHostBridge.h"
#include "platform/android/JniHttp.h"
#include "platform/android/PhoneApp.h"

// TAVRIN_HOST_CLASS ("com/example/AppActivity") and TAVRIN_JNI_PREFIX (its mangled form,
// Java_com_example_AppActivity_) come from the build setting TAVRIN_HOST_ACTIVITY.
#define TAVRIN_JNI_JOIN(prefix, name) prefix##name
// The extra level lets the preprocessor replace TAVRIN_JNI_PREFIX by its value before ## joins it:
// nativeFrame becomes Java_com_example_AppActivity_nativeFrame. Pasted directly it would become
// TAVRIN_JNI_PREFIXnativeFrame, a name the JVM does not look up.
#define TAVRIN_JNI_EXPAND(prefix, name) TAVRIN_JNI_JOIN(prefix, name)
#define TAVRIN_JNI(name) TAVRIN_JNI_EXPAND(TAVRIN_JNI_PREFIX, name)

namespace {

// Owns the bridge; setHostBridge gets only the raw pointer, so that must be withdrawn before this
// is reset.
std::unique_ptr<JniHostBridge> g_pJniBridge;
std::shared_ptr<JniHost> g_pJniHost; // the class as the app's loader found it

// The app's own sound, package and network from the game's start on.
void installHostServices() {
  // Null until JNI_OnLoad has run and again after JNI_OnUnload; the engine then keeps the services
  // it has.
  if (!g_pJniHost)
    return;
  tv::FileUtils::shared().setAssetSource(std::make_shared<JniAssets>(g_pJniHost));
  tv::AudioEngine::shared().setBackend(std::make_shared<JniAudio>(g_pJniHost));
  // The factory captures nothing: it reads g_pJniHost when it is called, and the back end it makes
  // takes its own share of the host.
  tv::HttpClient::shared().setBackend([](tv::HttpBackend::Deliver deliver) {
    return std::make_unique<JniHttp>(g_pJniHost, std::move(deliver));
  });
}

} // namespace

// Both constructors look the host class up here, on the loading thread, and keep it for later
// calls from other threads. The version returned is the one JniHost asks GetEnv for.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM *vm, void *) {
  g_pJniBridge = std::make_unique<JniHostBridge>(vm, TAVRIN_HOST_CLASS);
  g_pJniHost = std::make_shared<JniHost>(vm, TAVRIN_HOST_CLASS);
  setHostBridge(g_pJniBridge.get());
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM *, void *) {
  // A bridge that someone else installed since then stays. Ours is withdrawn before it is
  // destroyed, so that getHostBridge does not return a dangling pointer.
  if (getHostBridge() == g_pJniBridge.get())
    setHostBridge(nullptr);
  g_pJniBridge.reset();
  // Drops only the share held here: the sound, assets and HTTP back ends hold their own, and the
  // host lives until the last is gone.
  g_pJniHost.reset();
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(loginCallback)(JNIEnv *env, jclass, jint logID, jstring data) {
  // Calls the game's function and not itself, since the macro gave this one the prefixed name. The
  // text goes on as GB2312 bytes.
  loginCallback(logID, JniHostBridge::jstringTostring(env, data));
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(callSoundCpp)(JNIEnv *, jclass, jint type) {
  callSoundCpp(type);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeSetWritablePath)(JNIEnv *env, jclass, jstring path) {
  // The path stays in UTF-8, unlike the login text.
  PhoneApp::shared().setWritablePath(JniHost::utf8Of(env, path));
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeSurfaceCreated)(JNIEnv *, jclass, jint width, jint height,
                                                                   jfloat density) {
  // Must come before surfaceCreated, which starts the game on the first surface and sets launched;
  // later surfaces therefore leave the installed services alone.
  if (!PhoneApp::shared().launched())
    installHostServices();
  PhoneApp::shared().surfaceCreated(width, height, density);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeSurfaceChanged)(JNIEnv *, jclass, jint width,
                                                                   jint height) {
  PhoneApp::shared().surfaceChanged(width, height);
}

extern "C" JNIEXPORT jboolean JNICALL TAVRIN_JNI(nativeFrame)(JNIEnv *, jclass) {
  return PhoneApp::shared().frame() ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeTouchDown)(JNIEnv *, jclass, jint id, jfloat x, jfloat y) {
  // The id must stay the same from down to up or cancel, because PhoneApp remembers the fingers
  // that are down by it.
  PhoneApp::shared().touch(tv::Event::Kind::TouchBegan, id, x, y);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeTouchMove)(JNIEnv *, jclass, jint id, jfloat x, jfloat y) {
  PhoneApp::shared().touch(tv::Event::Kind::TouchMoved, id, x, y);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeTouchUp)(JNIEnv *, jclass, jint id, jfloat x, jfloat y) {
  PhoneApp::shared().touch(tv::Event::Kind::TouchEnded, id, x, y);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeTouchCancel)(JNIEnv *, jclass, jint id, jfloat x,
                                                                jfloat y) {
  PhoneApp::shared().touch(tv::Event::Kind::TouchCancelled, id, x, y);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeBackKey)(JNIEnv *, jclass, jboolean pressed) {
  PhoneApp::shared().backKey(pressed);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativePause)(JNIEnv *, jclass) {
  PhoneApp::shared().pause();
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeResume)(JNIEnv *, jclass, jboolean contextLost) {
  PhoneApp::shared().resume(contextLost);
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeLowMemory)(JNIEnv *, jclass) {
  PhoneApp::shared().lowMemory();
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeDestroy)(JNIEnv *, jclass) {
  PhoneApp::shared().destroy();
}

extern "C" JNIEXPORT jboolean JNICALL TAVRIN_JNI(nativeHasQuit)(JNIEnv *, jclass) {
  return PhoneApp::shared().hasQuit() ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL TAVRIN_JNI(nativeHttpDone)(JNIEnv *env, jclass, jlong id, jint status,
                                                             jbyteArray body, jstring error) {
  // body and error may be null; done reads them as no bytes and an empty text.
  JniHttp::done(env, id, status, body, error);
}
