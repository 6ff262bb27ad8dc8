// The game played the way a phone runs it: the reference host in a real JVM drives the library
// through its native methods, on an offscreen GL surface, with its own assets, sound and HTTP;
// the desktop program then replays the same input and its screenshots and sound calls are
// held against the phone's.

#include <jni.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <stb_image.h>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/board/GameLogic.h"
#include "game/common/ScreenTags.h"
#include "game/online/MyHttpLink.h"
#include "game/save/Language.h"
#include "game/shell/GameScence.h"
#include "game/shell/MainMenu.h"
#include "host/NodeCommands.h"
#include "platform/android/PhoneApp.h"
#include "tests/platform/android/Jvm.h"
#include "tests/support/EngineTest.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/RunProgram.h"

#if TAVRIN_GLES
#include "engine/render/EglContext.h"
#include "engine/render/GlFramebuffer.h"
#endif

namespace {

// A game service of its own in a child process, on a free loopback port.
class ServiceProcess {
public:
  explicit ServiceProcess(const std::string &dataDir) {
    int out[2];
    if (pipe(out) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(TAVRIN_BINARY_DIR "/tavrin-service", "tavrin-service", "--listen", "127.0.0.1:0", "--data-dir",
            dataDir.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // "tavrin-service: listening on http://127.0.0.1:PORT/ (...)"
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
      line += c;
    close(out[0]);
    std::size_t at = line.find("http://");
    if (at != std::string::npos)
      base_ = line.substr(at, line.find('/', at + 7) + 1 - at);
  }
  ~ServiceProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string &base() const { return base_; }

private:
  pid_t pid_ = -1;
  std::string base_;
};

constexpr int kWidth = 1024, kHeight = 615;
// The GL and the software renderer part at the edges of scaled and turned pictures.
constexpr tv::test::PictureTolerance kRenderers{8, 0.01};
// A frame later, on a board at rest, only what animates moves.
constexpr tv::test::PictureTolerance kSameFrame{8, 0.01};
constexpr double kFrame = 1.0 / 60;
const char kDevice[] = "phone-test-device";

// The offscreen surface's native methods: the test's GL context, made on the render thread,
// with a framebuffer of the surface's size bound, as a phone's window surface would be.
int g_surfaceOpens = 0;
#if TAVRIN_GLES
std::unique_ptr<tv::EglContext> g_pContext;
std::unique_ptr<tv::GlFramebuffer> g_pFramebuffer;
std::string g_surfaceFailure;
#endif

void JNICALL openSurface(JNIEnv *, jclass, jint width, jint height) {
  ++g_surfaceOpens;
#if TAVRIN_GLES
  g_pContext = tv::EglContext::createOffscreen(g_surfaceFailure);
  if (!g_pContext)
    return;
  g_pFramebuffer = std::make_unique<tv::GlFramebuffer>(g_pContext->gl(), width, height);
  g_pFramebuffer->bind();
#else
  (void)width, (void)height;
#endif
}

void JNICALL closeSurface(JNIEnv *, jclass) {
#if TAVRIN_GLES
  g_pFramebuffer.reset(); // while its context is still there
  g_pContext.reset();
#endif
}

// The surface's last frame as RGBA rows from the top; empty when nothing draws.
std::vector<uint8_t> surfacePixels() {
  std::vector<uint8_t> rgba;
#if TAVRIN_GLES
  if (!g_pFramebuffer || !g_pFramebuffer->ok())
    return rgba;
  const tv::GlFunctions &gl = g_pContext->gl();
  std::vector<uint8_t> rows(std::size_t(kWidth) * kHeight * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  rgba.resize(rows.size());
  const std::size_t row = std::size_t(kWidth) * 4;
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(rows.begin() + std::ptrdiff_t(row * (kHeight - 1 - y)), row,
                rgba.begin() + std::ptrdiff_t(row * y));
#endif
  return rgba;
}

// A PNG as RGBA rows from the top; empty when it cannot be read.
std::vector<uint8_t> pngPixels(const std::string &path) {
  int width = 0, height = 0, channels = 0;
  stbi_uc *pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  std::vector<uint8_t> rgba;
  if (pixels && width == kWidth && height == kHeight)
    rgba.assign(pixels, pixels + std::size_t(width) * height * 4);
  stbi_image_free(pixels);
  return rgba;
}

// The reference host's render loop driven frame by frame from the test's thread (its stepped
// mode), with every input also written down as a line of the desktop's script, so that the
// desktop program can play the very same run.
class Phone {
public:
  Phone(JNIEnv *env, jclass host, jobject loop) : env_(env), host_(host), loop_(env->NewGlobalRef(loop)) {
    jclass loopClass = env->GetObjectClass(loop);
    runFrames_ = env->GetMethodID(loopClass, "runFrames", "(I)I");
    down_ = env->GetMethodID(loopClass, "touchDown", "(IFF)V");
    move_ = env->GetMethodID(loopClass, "touchMove", "(IFF)V");
    up_ = env->GetMethodID(loopClass, "touchUp", "(IFF)V");
    back_ = env->GetMethodID(loopClass, "backKey", "(Z)V");
    pause_ = env->GetMethodID(loopClass, "pause", "()V");
    resume_ = env->GetMethodID(loopClass, "resume", "()V");
  }

  std::string script; // the run so far, as the desktop's script

  // Fewer only once the player has quit.
  void frames(int count) {
    int ran = env_->CallIntMethod(loop_, runFrames_, count);
    ASSERT_FALSE(env_->ExceptionCheck());
    ASSERT_TRUE(ran == count || PhoneApp::shared().hasQuit()) << ran << " of " << count << " frames ran";
  }
  void wait(double seconds) {
    script += "wait " + std::to_string(seconds) + "\n";
    int whole = int(seconds / kFrame + 1e-6);
    ASSERT_LT(seconds - whole * kFrame, 1e-6) << "waits are whole frames here";
    frames(whole);
  }
  // Frame by frame until `name` shows, as the desktop's wait-for does.
  void waitFor(const std::string &name, double seconds) {
    script += "wait-for " + name + " " + std::to_string(seconds) + "\n";
    for (int i = 0; !isTargetVisible(name); ++i) {
      ASSERT_LT(i, int(seconds / kFrame)) << name << " did not show";
      frames(1);
    }
  }
  void tap(const std::string &name) {
    tv::Vec2 at;
    std::string error;
    ASSERT_TRUE(findTapPoint(name, at, error)) << error;
    script += "tap " + name + "\n";
    touch(down_, at);
    touch(up_, at);
  }
  // Taps the story and the tutorial away as the desktop's tap-through does.
  void tapThrough() {
    script += "tap-through\n";
    for (int taps = 0;; ++taps) {
      const char *shown = isTargetVisible("NewbieGuide") ? "NewbieGuide"
                          : isTargetVisible("GamePlot")  ? "GamePlot"
                                                         : nullptr;
      if (!shown)
        return;
      ASSERT_LT(taps, 200);
      tv::Vec2 at;
      std::string error;
      ASSERT_TRUE(findTapPoint(shown, at, error)) << error;
      touch(down_, at);
      touch(up_, at);
      frames(12); // 0.2 s
    }
  }
  // Down, six moves and up, a frame after each, as the desktop's swipe.
  void swipe(tv::Vec2 from, tv::Vec2 to) {
    script += "swipe " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(to.x) +
              " " + std::to_string(to.y) + "\n";
    touch(down_, from);
    for (int i = 1; i <= 6; ++i)
      touch(move_, tv::Vec2::lerp(from, to, float(i) / 6));
    touch(up_, to);
  }
  void backKey() {
    script += "key back\n";
    for (bool pressed : {true, false}) {
      env_->CallVoidMethod(loop_, back_, jboolean(pressed));
      frames(1);
    }
  }
  // Away and back, then the next frame: no frame runs while away, so the desktop's script has
  // only that one.
  void pauseAndResume() {
    env_->CallVoidMethod(loop_, pause_);
    frames(1); // the pause runs; no frame is drawn while away
    env_->CallVoidMethod(loop_, resume_);
    wait(1.0 / 60);
  }
  // The frame on the surface now, and the same moment's screenshot asked of the desktop.
  void shot(const std::string &path) {
    script += "shot " + path + "\n";
    shots.push_back({path, surfacePixels()});
  }
  struct Shot {
    std::string desktopPath;
    std::vector<uint8_t> phone;
  };
  std::vector<Shot> shots;

private:
  // One touch event at a design point, then a frame.
  void touch(jmethodID kind, tv::Vec2 design) {
    tv::Director &director = tv::Director::shared();
    tv::Rect viewport = director.getViewport();
    float scale = director.getContentScale();
    float x = viewport.minX() + design.x * scale;
    float y = director.getFrameSize().height - (viewport.minY() + design.y * scale);
    env_->CallVoidMethod(loop_, kind, jint(0), jfloat(x), jfloat(y));
    frames(1);
  }

  JNIEnv *env_;
  jclass host_;
  jobject loop_;
  jmethodID runFrames_, down_, move_, up_, back_, pause_, resume_;
};

// A swap of two neighbours that makes a line, by the board's kinds; false when none.
bool findSwap(int &col, int &row, int &dc, int &dr) {
  auto kind = [](int c, int r) {
    const GemClass *gem =
        c >= 0 && c < GameLogic::kSide && r >= 0 && r < GameLogic::kSide ? GameLogic::GemAt(c, r) : nullptr;
    return gem && !gem->m_bChain && gem->m_iType >= 1 && gem->m_iType <= 7 ? gem->m_iType : -1;
  };
  for (col = 0; col < GameLogic::kSide; ++col)
    for (row = 0; row < GameLogic::kSide; ++row)
      for (auto [c, r] : {std::pair{1, 0}, std::pair{0, 1}}) {
        dc = c, dr = r;
        int a = kind(col, row), b = kind(col + dc, row + dr);
        if (a < 0 || b < 0 || a == b)
          continue;
        // After the swap, a at (col+dc, row+dr) and b at (col, row).
        auto lineAt = [&](int cc, int rr, int k, int fromC, int fromR) {
          auto at = [&](int x, int y) { return x == fromC && y == fromR ? -1 : kind(x, y); };
          int h = 1, v = 1;
          for (int x = cc - 1; at(x, rr) == k; --x)
            ++h;
          for (int x = cc + 1; at(x, rr) == k; ++x)
            ++h;
          for (int y = rr - 1; at(cc, y) == k; --y)
            ++v;
          for (int y = rr + 1; at(cc, y) == k; ++y)
            ++v;
          return h >= 3 || v >= 3;
        };
        if (lineAt(col + dc, row + dr, a, col, row) || lineAt(col, row, b, col + dc, row + dr))
          return true;
      }
  return false;
}

// The lines of the sound calls in the desktop's "dump sounds" output.
std::vector<std::string> soundLines(const std::string &output) {
  static const std::vector<std::string> kCalls = {
      "playMusic",  "stopMusic",      "pauseMusic",      "resumeMusic",      "preloadMusic",  "playEffect",
      "stopEffect", "stopAllEffects", "pauseAllEffects", "resumeAllEffects", "preloadEffect", "unloadEffect",
      "end"};
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::string first = line.substr(0, line.find(' '));
    for (const std::string &call : kCalls)
      if (first == call)
        lines.push_back(line);
  }
  return lines;
}

class PhoneAppTest : public ::testing::Test {
protected:
  void SetUp() override {
    env = tv::test::startJvm();
    ASSERT_TRUE(env);
    host = env->FindClass(TAVRIN_HOST_CLASS);
    ASSERT_TRUE(host);
    jclass surfaceClass = env->FindClass("com/tavrin/host/OffscreenSurface");
    ASSERT_TRUE(surfaceClass);
    JNINativeMethod natives[] = {
        {const_cast<char *>("open"), const_cast<char *>("(II)V"), reinterpret_cast<void *>(openSurface)},
        {const_cast<char *>("close"), const_cast<char *>("()V"), reinterpret_cast<void *>(closeSurface)}};
    ASSERT_EQ(env->RegisterNatives(surfaceClass, natives, 2), JNI_OK);
    surface = env->NewObject(surfaceClass, env->GetMethodID(surfaceClass, "<init>", "()V"));
    ASSERT_TRUE(surface);
    jstring device = env->NewStringUTF(kDevice);
    env->SetStaticObjectField(host, env->GetStaticFieldID(host, "deviceId", "Ljava/lang/String;"), device);
    jstring english = env->NewStringUTF("en");
    env->SetStaticObjectField(host, env->GetStaticFieldID(host, "language", "Ljava/lang/String;"), english);
    tv::Director::shared().reset();
    tv::Clock::useVirtualTime();
  }

  jobject startHost(bool keepsContext, int width = kWidth, int height = kHeight) {
    jmethodID start = env->GetStaticMethodID(
        host, "start",
        "(Ljava/lang/String;Ljava/lang/String;Lcom/tavrin/host/Surface;IIFZ)Lcom/tavrin/host/RenderLoop;");
    jobject loop = env->CallStaticObjectMethod(host, start, env->NewStringUTF(TAVRIN_BINARY_DIR "/assets"),
                                               env->NewStringUTF(saveDir.path().c_str()), surface, width,
                                               height, 1.0f, jboolean(keepsContext));
    EXPECT_FALSE(env->ExceptionCheck());
    return loop;
  }

  // What the host's recording sound player heard, a line a call.
  std::vector<std::string> phoneSounds() {
    jobject player = env->GetStaticObjectField(
        host, env->GetStaticFieldID(host, "sound", "Lcom/tavrin/host/SoundPlayer;"));
    jclass recording = env->GetObjectClass(player);
    auto text = static_cast<jstring>(
        env->CallObjectMethod(player, env->GetMethodID(recording, "callsText", "()Ljava/lang/String;")));
    const char *chars = env->GetStringUTFChars(text, nullptr);
    std::vector<std::string> lines;
    std::istringstream in(chars);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    env->ReleaseStringUTFChars(text, chars);
    return lines;
  }

  int fetched() {
    jobject http =
        env->GetStaticObjectField(host, env->GetStaticFieldID(host, "http", "Lcom/tavrin/host/HttpFetcher;"));
    return env->CallIntMethod(http, env->GetMethodID(env->GetObjectClass(http), "fetched", "()I"));
  }

  JNIEnv *env = nullptr;
  jclass host = nullptr;
  jobject surface = nullptr;
  tv::test::TempDir saveDir, work;
};

TEST_F(PhoneAppTest, TheHostPlaysFromTheLogoToTheQuitDialogAsTheDesktopDoes) {
  ServiceProcess phoneService(work.file("phone-service"));
  ASSERT_FALSE(phoneService.base().empty());
  MyHttpLink::setBaseAddress(phoneService.base());
  Phone phone(env, host, startHost(false));

  phone.waitFor("play_Button", 10);
  EXPECT_TRUE(g_pMainMenu);
  EXPECT_EQ(CurrentLanguage(), "en"); // the phone's language, from the host
  phone.wait(1);
  phone.shot(work.file("desktop-menu.png"));

  // Play identifies the player to the service: through the host's own HTTP.
  phone.tap("play_Button");
  phone.waitFor("map_Root", 5);
  phone.wait(5);
  EXPECT_GT(fetched(), 0);
  EXPECT_TRUE(tv::Director::shared().getRunningScene()->getChildByTag(kMapScreen));
  phone.shot(work.file("desktop-map.png"));

  phone.tap("3/map_Root/map_PagetView/page1_Panel/m_1");
  phone.waitFor("start_Button", 5);
  phone.wait(1);
  phone.tap("start_Button");
  phone.waitFor("GamePlot", 5);
  phone.tapThrough();
  phone.waitFor("task_Root", 5);
  phone.wait(3);
  ASSERT_TRUE(g_pGameLogic);

  for (int swap = 0; swap < 2; ++swap) {
    SCOPED_TRACE(swap);
    int col, row, dc, dr;
    ASSERT_TRUE(findSwap(col, row, dc, dr));
    tv::Vec2 from = g_pGameLogic->convertToWorldSpace(GameLogic::GemAt(col, row)->m_vHomePos);
    phone.swipe(from, from + tv::Vec2(float(dc), float(dr)) * 40);
    phone.wait(3);
  }
  phone.shot(work.file("desktop-swapped.png"));
  std::vector<std::string> beforePause = phoneSounds();
  std::vector<uint8_t> lastBeforePause = surfacePixels();
  uint64_t uploadsBeforePause = PhoneApp::shared().uploads();

  // A pause that loses the context: the next frame is the one before, its pictures uploaded again.
  phone.pauseAndResume();
  if (PhoneApp::shared().drawCalls() > 0) {
    EXPECT_GT(PhoneApp::shared().uploads(), uploadsBeforePause);
    EXPECT_TRUE(tv::test::picturesAgree(lastBeforePause, surfacePixels(), kWidth, kHeight, kSameFrame,
                                        TAVRIN_BINARY_DIR "/platform/android/phone-resumed"));
  }

  phone.backKey();
  EXPECT_EQ(g_surfaceOpens, 2); // the context was lost over the pause and made again
  phone.wait(1);
  EXPECT_TRUE(tv::Director::shared().getRunningScene()->getChildByTag(kQuitScreen));
  phone.shot(work.file("desktop-quit.png"));

  // The desktop program plays the same input on a service of its own.
  ServiceProcess desktopService(work.file("desktop-service"));
  std::ofstream(work.file("run.txt")) << phone.script << "dump sounds\nquit\n";
  tv::test::ProgramRun desktop = tv::test::runProgram(
      std::string(TAVRIN_BINARY_DIR "/tavrin --headless --assets " TAVRIN_BINARY_DIR "/assets --save-dir ") +
      work.file("desktop-save") + " --clock 1767225600 --device-id " + kDevice + " --lang " +
      CurrentLanguage() + " --service " + desktopService.base() + " --script " + work.file("run.txt"));
  ASSERT_EQ(desktop.status, 0) << desktop.output;
  // The same sounds, but for the music waiting while the app was away.
  std::vector<std::string> phoneHeard = phoneSounds();
  ASSERT_GE(phoneHeard.size(), beforePause.size() + 2);
  auto away = phoneHeard.begin() + std::ptrdiff_t(beforePause.size());
  EXPECT_EQ(std::vector<std::string>(away, away + 2),
            (std::vector<std::string>{"pauseMusic", "resumeMusic"}));
  phoneHeard.erase(away, away + 2);
  EXPECT_EQ(phoneHeard, soundLines(desktop.output)) << phone.script;

  // The phone's frames are the desktop's screenshots of the same moments.
#if TAVRIN_GLES
  ASSERT_TRUE(g_pContext) << "no offscreen GL context: " << g_surfaceFailure;
  for (const Phone::Shot &shot : phone.shots) {
    SCOPED_TRACE(shot.desktopPath);
    std::string name = std::filesystem::path(shot.desktopPath).stem().string();
    EXPECT_TRUE(tv::test::picturesAgree(pngPixels(shot.desktopPath), shot.phone, kWidth, kHeight, kRenderers,
                                        TAVRIN_BINARY_DIR "/platform/android/phone-" + name));
  }
#endif

  // Yes, quit: the game wants no more frames and tells the app to finish; as the activity
  // goes, the sound is shut down.
  phone.tap("ok_Button");
  EXPECT_TRUE(env->CallStaticBooleanMethod(host, env->GetStaticMethodID(host, "nativeHasQuit", "()Z")));
  env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "nativeDestroy", "()V"));
  EXPECT_EQ(phoneSounds().back(), "end");
}

TEST_F(PhoneAppTest, AWiderScreenIsFilledAndItsTouchesLandWhereTheyAreShown) {
  // 1280 x 720 fills at 1.25 pixels a unit: 19.5 units of the design's height are cropped at
  // the top and at the bottom, so a design point (x, y) is shown at (1.25 x, 744.375 - 1.25 y).
  jobject loop = startHost(true, 1280, 720);
  jclass loopClass = env->GetObjectClass(loop);
  jmethodID runFrames = env->GetMethodID(loopClass, "runFrames", "(I)I");
  auto frames = [&](int count) { env->CallIntMethod(loop, runFrames, count); };
  auto waitFor = [&](const char *name) {
    for (int i = 0; i < 600 && !isTargetVisible(name); ++i)
      frames(1);
    return isTargetVisible(name);
  };
  ASSERT_TRUE(waitFor("play_Button"));
  frames(60); // the buttons come in
  EXPECT_FLOAT_EQ(g_fScreenScaleX, 1.25f);
  EXPECT_FLOAT_EQ(g_fScreenScaleY, 720.f / 615);
  EXPECT_EQ(tv::Director::shared().getResolutionPolicy(), tv::ResolutionPolicy::NoBorder);

  tv::Vec2 options;
  std::string error;
  ASSERT_TRUE(findTapPoint("option_Button", options, error)) << error;
  for (const char *method : {"touchDown", "touchUp"}) {
    env->CallVoidMethod(loop, env->GetMethodID(loopClass, method, "(IFF)V"), jint(5),
                        jfloat(1.25f * options.x), jfloat(744.375f - 1.25f * options.y));
    frames(1);
  }
  EXPECT_TRUE(waitFor("player_Button")); // the options page

  // Turned to another size: the next frame is laid out on it.
  env->CallVoidMethod(loop, env->GetMethodID(loopClass, "resize", "(II)V"), jint(1920), jint(1080));
  frames(1);
  EXPECT_EQ(tv::Director::shared().getFrameSize().width, 1920);
  EXPECT_EQ(tv::Director::shared().getFrameSize().height, 1080);
  EXPECT_FLOAT_EQ(tv::Director::shared().getContentScale(), 1920.f / 1024);
}

TEST_F(PhoneAppTest, TheRenderLoopDrawsOnItsOwnThreadAndStopsWhileAway) {
  tv::Clock::useRealTime();
  MyHttpLink::setBaseAddress("http://127.0.0.1:1/");
  jobject loop = startHost(true);
  jclass loopClass = env->GetObjectClass(loop);
  jclass surfaceClass = env->GetObjectClass(surface);
  jfieldID swapped = env->GetFieldID(surfaceClass, "swapped", "I");
  auto frames = [&] { return env->GetIntField(surface, swapped); };
  auto call = [&](const char *method) {
    env->CallVoidMethod(loop, env->GetMethodID(loopClass, method, "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
  };
  // Waits up to 5 s for the count of frames to pass `count`.
  auto framesPass = [&](int count) {
    for (int i = 0; i < 500 && frames() <= count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return frames() > count;
  };

  call("start");
  ASSERT_TRUE(framesPass(30)); // the logo runs
  call("pause");
  std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the pause reaches the loop
  int away = frames();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(frames(), away); // nothing is drawn while away
  call("resume");
  call("lowMemory"); // the pictures nothing shows go, on the render thread
  EXPECT_TRUE(framesPass(away + 10));
  call("stop");
  EXPECT_EQ(g_surfaceOpens, 1); // the surface kept its context
}

} // namespace
