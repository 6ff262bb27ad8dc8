/*
 * Turns the app's surface, frame, input and life-cycle calls into calls on the shared Director and
 * the game's Application functions. The first surfaceCreated sets the frame size, makes the
 * renderer and launches the game; until then frames, touches, the back key, pause and resume do
 * nothing. Input is only queued here, while frame steps the director by the time that has passed.
 * The state has no lock, so the calls must come from one thread.
 */
#include "platform/android/PhoneApp.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/res/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/shell/AppDelegate.h"

#if TAVRIN_GLES
#include "engine/render/EglContext.h"
#include "engine/render/GlRenderer.h"
#else
namespace tv {
// A build without the GL headers (no EGL or GL ES there) runs the game undrawn.
class GlRenderer {};
} // namespace tv
#endif

namespace {

// A longer stall (the app held up by the system) must not leap the game ahead.
constexpr double kMaxFrameSeconds = 0.25;

tv::Director &director() {
  return tv::Director::shared();
}

} // namespace

PhoneApp &PhoneApp::shared() {
  // Never destroyed: the app's process ends with its context, and a renderer must not outlive it.
  static PhoneApp *app = new PhoneApp;
  return *app;
}

// Defined here, where GlRenderer is a complete type: the header only declares it, and unique_ptr
// cannot delete an incomplete type.
PhoneApp::PhoneApp() = default;
PhoneApp::~PhoneApp() = default;

void PhoneApp::setWritablePath(const std::string &path) {
  if (path.empty()) {
    tv::log("phone: the app gave an empty writable folder; it is ignored");
    return;
  }
  tv::FileUtils::shared().setWritablePath(path);
  writablePathSet_ = true;
}

void PhoneApp::setSurfaceSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    tv::log("phone: a surface of %d x %d pixels is ignored", width, height);
    return;
  }
  tv::Size frame{float(width), float(height)};
  if (!(director().getFrameSize() == frame))
    director().setFrameSize(frame);
}

void PhoneApp::surfaceCreated(int width, int height, float density) {
  // Size and renderer come before the launch, so that the game starts with both; for a later
  // surface these two steps are all that runs.
  setSurfaceSize(width, height);
  attachRenderer();
  if (launched_)
    return;
  tv::debug("phone: surface %d x %d pixels, %g pixels a point", width, height, double(density));
  if (!writablePathSet_)
    tv::log("phone: the app gave no writable folder; the save goes to %s",
            tv::FileUtils::shared().getWritablePath().c_str());
  // Set before the launch and kept if that fails, so the game is started only once.
  launched_ = true;
  director().setTargetPlatform(tv::TargetPlatform::Android);
  if (!ApplicationDidFinishLaunching())
    tv::log("phone: the save could not be prepared");
}

void PhoneApp::surfaceChanged(int width, int height) {
  setSurfaceSize(width, height);
}

bool PhoneApp::frame() {
  tv::Director &d = director();
  if (!launched_ || !d.isAnimating() || d.isEnded())
    return false;
  // The nominal interval serves under a virtual clock and for the first frame after a launch or
  // resume, when lastFrame_ is -1.
  float dt = d.getAnimationInterval();
  if (!tv::Clock::isVirtual()) {
    double now = tv::Clock::now();
    // With the last frame at 10.0 s, now at 10.016 gives 0.016, a stall until 13.0 gives 0.25, and
    // a clock that went back gives 0.
    if (lastFrame_ >= 0)
      dt = float(std::clamp(now - lastFrame_, 0.0, kMaxFrameSeconds));
    lastFrame_ = now;
  }
  d.step(dt);
  // isEnded is asked again because the step itself may have ended the game.
  return !d.isEnded() && (d.getActionManager().hasWork() || d.getScheduler().hasWork() ||
                          tv::HttpClient::shared().hasRequestsInFlight());
}

void PhoneApp::touch(tv::Event::Kind kind, int pointer, float x, float y) {
  if (!launched_)
    return;
  tv::EventDispatcher &input = director().getEventDispatcher();
  tv::Vec2 at = director().convertToGL({x, y});
  switch (kind) {
  case tv::Event::Kind::TouchBegan:
    // Remembered so that pause can cancel the fingers still down.
    fingers_.insert(pointer);
    input.queueTouchBegan(pointer, at);
    break;
  case tv::Event::Kind::TouchMoved:
    input.queueTouchMoved(pointer, at);
    break;
  case tv::Event::Kind::TouchEnded:
    fingers_.erase(pointer);
    input.queueTouchEnded(pointer, at);
    break;
  case tv::Event::Kind::TouchCancelled:
    fingers_.erase(pointer);
    input.queueTouchCancelled(pointer, at);
    break;
  default:
    break;
  }
}

void PhoneApp::backKey(bool pressed) {
  if (!launched_)
    return;
  tv::EventDispatcher &input = director().getEventDispatcher();
  if (pressed)
    input.queueKeyPressed(tv::KeyCode::Back);
  else
    input.queueKeyReleased(tv::KeyCode::Back);
}

void PhoneApp::pause() {
  if (!launched_ || !director().isAnimating())
    return;
  // A finger lifted while away would never arrive.
  for (int pointer : fingers_)
    director().getEventDispatcher().queueTouchCancelled(pointer, {});
  fingers_.clear();
  ApplicationDidEnterBackground();
}

void PhoneApp::resume(bool contextLost) {
  if (!launched_)
    return;
  // Done before the game returns to the foreground, so that its next frame draws in the new
  // context.
  if (contextLost)
    attachRenderer();
  lastFrame_ = -1; // time away is not a frame
  if (!director().isAnimating())
    ApplicationWillEnterForeground();
}

void PhoneApp::lowMemory() {
  director().purgeCachedData();
}

void PhoneApp::destroy() {
  // Only the sound ends here; the object and its renderer stay until the process does.
  tv::AudioEngine::shared().end();
}

bool PhoneApp::hasQuit() const {
  return director().isEnded();
}

void PhoneApp::attachRenderer() {
#if TAVRIN_GLES
  if (renderer_) {
    renderer_->contextLost();
    return;
  }
  tv::GlFunctions gl;
  std::string why;
  // On failure the game still runs, undrawn. renderer_ stays null, so the next surface, or a
  // resume with a lost context, tries again.
  if (!tv::EglContext::currentGl(gl, why)) {
    tv::log("phone: nothing is drawn: %s", why.c_str());
    return;
  }
  renderer_ = std::make_unique<tv::GlRenderer>(gl);
  // The hook keeps this, which lasts because shared never destroys the object. It reads the frame
  // size at each draw and so follows surfaceChanged.
  director().setRenderHook([this](tv::Scene &scene) {
    tv::Size frame = director().getFrameSize();
    renderer_->render(scene, int(frame.width), int(frame.height));
  });
#endif
}

std::size_t PhoneApp::drawCalls() const {
#if TAVRIN_GLES
  // Inside the #if because the empty GlRenderer of a build without GL has no such method.
  if (renderer_)
    return renderer_->drawCalls();
#endif
  return 0;
}

uint64_t PhoneApp::uploads() const {
#if TAVRIN_GLES
  if (renderer_)
    return renderer_->uploadCount();
#endif
  return 0;
}
