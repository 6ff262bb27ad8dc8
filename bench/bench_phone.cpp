// The phone library's frame and the touch-to-frame path, driven through the reference host's
// render loop in a real JVM (the app's way) and called directly (the same work without JNI),
// on the main menu, on the virtual clock, without drawing: what JNI and the host add.

#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Clock.h"
#include "game/shell/MainMenu.h"
#include "platform/android/PhoneApp.h"
#include "tests/platform/android/Jvm.h"

namespace {

constexpr int kWidth = 1024, kHeight = 615;
const tv::Vec2 kEmptySky{100, 200}; // surface pixels where the menu takes no touch

void JNICALL noSurface(JNIEnv *, jclass, jint, jint) {}
void JNICALL noClose(JNIEnv *, jclass) {}

struct Host {
  JNIEnv *env = nullptr;
  jobject loop = nullptr;
  jmethodID runFrames = nullptr, touchDown = nullptr, touchUp = nullptr;
};

// The JVM, the reference host and the game at its main menu, made once.
Host &host() {
  static Host made = [] {
    Host h;
    h.env = tv::test::startJvm();
    if (!h.env)
      std::abort();
    JNIEnv *env = h.env;
    jclass surfaceClass = env->FindClass("com/tavrin/host/OffscreenSurface");
    JNINativeMethod natives[] = {
        {const_cast<char *>("open"), const_cast<char *>("(II)V"), reinterpret_cast<void *>(noSurface)},
        {const_cast<char *>("close"), const_cast<char *>("()V"), reinterpret_cast<void *>(noClose)}};
    env->RegisterNatives(surfaceClass, natives, 2);
    jobject surface = env->NewObject(surfaceClass, env->GetMethodID(surfaceClass, "<init>", "()V"));
    static std::string save = (std::filesystem::temp_directory_path() / "tavrin-bench-phone").string();
    std::filesystem::remove_all(save);
    tv::Clock::useVirtualTime();
    jclass hostClass = env->FindClass(TAVRIN_HOST_CLASS);
    jmethodID start = env->GetStaticMethodID(
        hostClass, "start",
        "(Ljava/lang/String;Ljava/lang/String;Lcom/tavrin/host/Surface;IIFZ)Lcom/tavrin/host/RenderLoop;");
    h.loop = env->NewGlobalRef(env->CallStaticObjectMethod(
        hostClass, start, env->NewStringUTF(TAVRIN_BINARY_DIR "/assets"), env->NewStringUTF(save.c_str()),
        surface, kWidth, kHeight, 1.0f, JNI_TRUE));
    jclass loopClass = env->GetObjectClass(h.loop);
    h.runFrames = env->GetMethodID(loopClass, "runFrames", "(I)I");
    h.touchDown = env->GetMethodID(loopClass, "touchDown", "(IFF)V");
    h.touchUp = env->GetMethodID(loopClass, "touchUp", "(IFF)V");
    env->CallIntMethod(h.loop, h.runFrames, 240); // the logo, then the main menu
    if (!g_pMainMenu)
      std::abort();
    return h;
  }();
  return made;
}

void BM_FrameThroughJni(benchmark::State &state) {
  Host &h = host();
  for (auto _ : state)
    h.env->CallIntMethod(h.loop, h.runFrames, 1);
}
BENCHMARK(BM_FrameThroughJni);

void BM_FrameDirect(benchmark::State &state) {
  host();
  for (auto _ : state)
    benchmark::DoNotOptimize(PhoneApp::shared().frame());
}
BENCHMARK(BM_FrameDirect);

// A tap: down, a frame, up, a frame.
void BM_TouchToFrameThroughJni(benchmark::State &state) {
  Host &h = host();
  for (auto _ : state) {
    h.env->CallVoidMethod(h.loop, h.touchDown, 0, kEmptySky.x, kEmptySky.y);
    h.env->CallIntMethod(h.loop, h.runFrames, 1);
    h.env->CallVoidMethod(h.loop, h.touchUp, 0, kEmptySky.x, kEmptySky.y);
    h.env->CallIntMethod(h.loop, h.runFrames, 1);
  }
}
BENCHMARK(BM_TouchToFrameThroughJni);

void BM_TouchToFrameDirect(benchmark::State &state) {
  host();
  PhoneApp &app = PhoneApp::shared();
  for (auto _ : state) {
    app.touch(tv::Event::Kind::TouchBegan, 0, kEmptySky.x, kEmptySky.y);
    app.frame();
    app.touch(tv::Event::Kind::TouchEnded, 0, kEmptySky.x, kEmptySky.y);
    benchmark::DoNotOptimize(app.frame());
  }
}
BENCHMARK(BM_TouchToFrameDirect);

} // namespace

BENCHMARK_MAIN();
