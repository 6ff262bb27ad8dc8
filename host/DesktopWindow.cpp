// The desktop window: SDL2 events as touches and keys, frames at the display's pace, drawn in
// software or with OpenGL ES, and the game sent to the background and back.
#include "host/DesktopWindow.h"

#include <SDL.h>

#include "engine/base/SdlLibrary.h"
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#if TAVRIN_GLES
#include <EGL/egl.h>

#include "engine/render/GlRenderer.h"
#endif
#include "engine/scene/Scene.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/SdlMessageBox.h"
#include "engine/ui/TextField.h"
#include "game/progress/StageStart.h"
#include "game/shell/AppDelegate.h"

namespace {

constexpr int kWindowWidth = 1024, kWindowHeight = 615;
constexpr int kMouseTouchId = 0;
// A longer stall (a debugger, a dragged window) must not leap the game ahead.
constexpr float kMaxFrameSeconds = 0.25f;
// An untouched screen's decorative loops (glows, twinkles) stop after this long, until the
// next input: a screen nobody watches costs what a still picture costs.
constexpr float kStillAfterSeconds = 10;

// One run of the window: its SDL objects and the input state between events. It draws
// with the GL renderer on the window's GL ES context when it has one, else with SDL's
// software renderer onto the X surface.
class DesktopWindow {
public:
  DesktopWindow(SDL_Window *window, SDL_Renderer *sdl, SDL_GLContext context)
      : window_(window), sdl_(sdl), context_(context) {
    if (sdl_) {
      software_ = std::make_unique<tv::SdlRenderer>(sdl_);
      // On the software renderer the window's surface keeps its picture: only what changed is drawn.
      software_->setIncremental(true);
    }
  }

  // The GL renderer on the window's context, whose functions SDL looked up, and the GL's
  // name; false, with the reason, when the context is not one it can draw with.
  bool useGl(std::string &name, std::string &why);
  void run(const std::function<void()> &launch, long frameLimit);

private:
  void sleepUntilDue(double due, double interval, uint64_t &last, long &framesRun);
  void handle(const SDL_Event &event);
  void handleWindowEvent(const SDL_WindowEvent &event);
  void handleKey(const SDL_KeyboardEvent &key);
  void draw(tv::Scene &scene);
  void present();
  void setBackground(bool background);
  void syncFrameSize();
  // The drawable's size in pixels.
  bool outputSize(int &width, int &height) const;
  // A window point (mouse coordinates) to design coordinates.
  tv::Vec2 toDesign(int x, int y) const;
  tv::EventDispatcher &input() { return tv::Director::shared().getEventDispatcher(); }

  SDL_Window *window_;
  SDL_Renderer *sdl_;
  SDL_GLContext context_;
  std::unique_ptr<tv::SdlRenderer> software_;
#if TAVRIN_GLES
  std::unique_ptr<tv::GlRenderer> gl_;
#endif
  bool mouseDown_ = false;
  bool backKeyDown_ = false;
  bool minimised_ = false, unfocused_ = false, background_ = false;
  bool shown_ = false;
};

#if TAVRIN_GLES
// Asks EGL to keep the window's back buffer through swaps; false where its configuration cannot.
bool keepBackBuffer() {
  auto display = reinterpret_cast<EGLDisplay (*)()>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
  auto surface = reinterpret_cast<EGLSurface (*)(EGLint)>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
  auto attribute = reinterpret_cast<EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint)>(
      SDL_GL_GetProcAddress("eglSurfaceAttrib"));
  bool kept = display && surface && attribute &&
              attribute(display(), surface(EGL_DRAW), EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE;
  tv::log(kept ? "Window: the swap keeps the picture; GL frames draw only what changed"
               : "Window: the swap does not keep the picture; GL frames are drawn whole");
  return kept;
}
#endif

bool DesktopWindow::useGl(std::string &name, std::string &why) {
#if TAVRIN_GLES
  tv::GlFunctions functions;
  if (!functions.load([](const char *function, void *) { return SDL_GL_GetProcAddress(function); }, nullptr,
                      why))
    return false;
  auto text = [&](GLenum what) {
    const GLubyte *got = functions.GetString(what);
    return std::string(got ? reinterpret_cast<const char *>(got) : "");
  };
  if (text(GL_VERSION).rfind("OpenGL ES", 0) != 0) {
    why = "the context is '" + text(GL_VERSION) + "', not OpenGL ES";
    return false;
  }
  name = text(GL_RENDERER);
  gl_ = std::make_unique<tv::GlRenderer>(functions);
  // Where the swap can keep the back buffer, a frame clears and draws only the box that changed
  // (a CPU rasteriser such as llvmpipe then spares most of its work); else every frame is whole.
  gl_->setKeepsPicture(keepBackBuffer());
  return true;
#else
  (void)name;
  why = "this build has no OpenGL ES renderer";
  return false;
#endif
}

void DesktopWindow::run(const std::function<void()> &launch, long frameLimit) {
  tv::Director &director = tv::Director::shared();
  syncFrameSize();
  director.setRenderHook([this, frameLimit](tv::Scene &scene) {
    draw(scene);
    if (shown_)
      return;
    shown_ = true;
    // A timing run learns when the game first showed.
    if (frameLimit > 0)
      std::cout << "First frame drawn" << std::endl;
    // Opening the sound device takes as long as the rest of the start: the game
    // shows first, and its music follows a frame later.
    tv::AudioEngine::shared().setBackend(tv::createSdlAudio(true));
  });
  if (launch)
    launch();

  director.setStillAfter(kStillAfterSeconds);
  uint64_t last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
  // Frames are due one interval apart; where vsync holds the present back, the
  // wait has mostly been spent there already.
  double nextFrame = 0;
  // Frame times run, slept ones included: a timing run lasts its frames either way.
  long framesRun = 0;
  while (!director.isEnded()) {
    SDL_Event event;
    if (background_ && SDL_WaitEventTimeout(&event, 100))
      handle(event);
    while (SDL_PollEvent(&event))
      handle(event);
    if (background_) {
      last = SDL_GetPerformanceCounter(); // time away is not a frame
      continue;
    }
    syncFrameSize();
    uint64_t start = SDL_GetPerformanceCounter();
    float dt = std::min(float((start - last) / ticksPerSecond), kMaxFrameSeconds);
    last = start;
    director.step(dt);
    if (frameLimit > 0 && ++framesRun >= frameLimit)
      director.end();
    double now = start / ticksPerSecond, interval = director.getAnimationInterval();
    // Late by more than a frame (a stall): start counting again from now.
    nextFrame = now - nextFrame > interval ? now + interval : nextFrame + interval;
    double due = director.secondsUntilDue();
    if (frameLimit > 0)
      due = std::min(due, double(frameLimit - framesRun) * interval);
    if (due > interval && !director.isEnded()) {
      sleepUntilDue(due, interval, last, framesRun);
      continue;
    }
    double rest = nextFrame - SDL_GetPerformanceCounter() / ticksPerSecond;
    if (rest > 0)
      SDL_Delay(Uint32(rest * 1000 + 0.5));
  }
  // The scene goes while the window, the renderer and the sound are still there.
  director.reset();
}

void DesktopWindow::sleepUntilDue(double due, double interval, uint64_t &last, long &framesRun) {
  // Nothing to do before `due`: no frames until then or until input comes (left queued).
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
  double ahead = due - (SDL_GetPerformanceCounter() - last) / ticksPerSecond;
  if (std::isinf(due))
    SDL_WaitEventTimeout(nullptr, -1); // no time-out: until input comes
  else if (ahead > 0)
    SDL_WaitEventTimeout(nullptr, int(ahead * 1000 + 0.5));
  uint64_t now = SDL_GetPerformanceCounter();
  double slept = (now - last) / ticksPerSecond;
  framesRun += long(slept / interval);
  // The time slept passes first, so a timer due meanwhile runs on time; the input that woke
  // the window comes in the next frame, whose actions then start from their beginning.
  tv::Director::shared().step(float(std::min(slept, due)));
  last = now;
}

void DesktopWindow::handle(const SDL_Event &event) {
  // Any input wakes what went still: a moving pointer too, which no listener hears.
  if ((event.type >= SDL_KEYDOWN && event.type < SDL_CLIPBOARDUPDATE) ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
    tv::Director::shared().noteActivity();
  switch (event.type) {
  case SDL_QUIT:
    tv::Director::shared().end();
    break;
  case SDL_WINDOWEVENT:
    handleWindowEvent(event.window);
    break;
  case SDL_MOUSEBUTTONDOWN:
    if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
      mouseDown_ = true;
      input().queueTouchBegan(kMouseTouchId, toDesign(event.button.x, event.button.y));
    }
    break;
  case SDL_MOUSEMOTION:
    if (mouseDown_)
      input().queueTouchMoved(kMouseTouchId, toDesign(event.motion.x, event.motion.y));
    break;
  case SDL_MOUSEBUTTONUP:
    if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
      mouseDown_ = false;
      input().queueTouchEnded(kMouseTouchId, toDesign(event.button.x, event.button.y));
    }
    break;
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    handleKey(event.key);
    break;
  case SDL_TEXTINPUT:
    if (tv::ui::TextField *field = tv::ui::TextField::getAttached())
      field->insertText(event.text.text);
    break;
  default:
    break;
  }
}

void DesktopWindow::draw(tv::Scene &scene) {
#if TAVRIN_GLES
  if (gl_) {
    int width = 0, height = 0;
    // A frame like the last one is neither drawn nor shown again: the screen keeps it.
    if (outputSize(width, height) && gl_->renderChanged(scene, width, height))
      SDL_GL_SwapWindow(window_);
    return;
  }
#endif
  software_->render(scene);
  present();
}

void DesktopWindow::present() {
  if (!software_->isIncremental()) {
    SDL_RenderPresent(sdl_);
    return;
  }
  // A frame like the last one needs no drawing and no present.
  const std::vector<SDL_Rect> &changed = software_->changedRects();
  if (changed.empty())
    return;
  SDL_RenderFlush(sdl_);
  SDL_UpdateWindowSurfaceRects(window_, changed.data(), int(changed.size()));
}

void DesktopWindow::handleWindowEvent(const SDL_WindowEvent &event) {
  // A resized window has a new surface, drawn whole on the next frame. An uncovered one
  // is shown again from the surface, which keeps the last picture (even in the background,
  // where no frames are drawn).
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_EXPOSED) {
#if TAVRIN_GLES
    if (gl_) {
      // GL keeps no picture to show again: the next frame is drawn whole, at once even in
      // the background, where no frames come.
      gl_->invalidate();
      if (tv::Scene *scene = tv::Director::shared().getRunningScene(); scene && background_)
        draw(*scene);
    }
#endif
    if (software_ && event.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      software_->invalidate();
    if (software_ && event.event == SDL_WINDOWEVENT_EXPOSED && software_->isIncremental())
      SDL_UpdateWindowSurface(window_);
  }
  switch (event.event) {
  case SDL_WINDOWEVENT_MINIMIZED:
    minimised_ = true;
    break;
  case SDL_WINDOWEVENT_RESTORED:
  case SDL_WINDOWEVENT_MAXIMIZED:
  case SDL_WINDOWEVENT_SHOWN:
    minimised_ = false;
    break;
  case SDL_WINDOWEVENT_FOCUS_LOST:
    unfocused_ = true;
    break;
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    unfocused_ = false;
    break;
  default:
    return;
  }
  setBackground(minimised_ || unfocused_);
}

void DesktopWindow::handleKey(const SDL_KeyboardEvent &key) {
  SDL_Keycode code = key.keysym.sym;
  bool down = key.type == SDL_KEYDOWN;
  // While a text field takes typing, Backspace deletes and Enter ends the typing.
  if (tv::ui::TextField *field = tv::ui::TextField::getAttached(); field && down) {
    if (code == SDLK_BACKSPACE) {
      field->deleteBackward();
      return;
    }
    if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
      field->insertText("\n");
      return;
    }
  }
  if (code == SDLK_F5 && down && !key.repeat) {
    // The designer's reload: the stage data read again and the stage started afresh.
    if (std::string error; !RestartStage(error))
      tv::log("F5: %s", error.c_str());
    return;
  }
  if (code != SDLK_ESCAPE && code != SDLK_BACKSPACE)
    return;
  if (down && !key.repeat && !backKeyDown_) {
    backKeyDown_ = true;
    input().queueKeyPressed(tv::KeyCode::Back);
  } else if (!down && backKeyDown_) {
    backKeyDown_ = false;
    input().queueKeyReleased(tv::KeyCode::Back);
  }
}

void DesktopWindow::setBackground(bool background) {
  if (background == background_)
    return;
  background_ = background;
  if (background) {
    // A finger lifted while away would never arrive.
    if (mouseDown_) {
      mouseDown_ = false;
      input().queueTouchCancelled(kMouseTouchId, {});
    }
    ApplicationDidEnterBackground();
  } else {
    ApplicationWillEnterForeground();
  }
}

bool DesktopWindow::outputSize(int &width, int &height) const {
  if (sdl_) {
    if (SDL_GetRendererOutputSize(sdl_, &width, &height) != 0)
      return false;
  } else {
    SDL_GL_GetDrawableSize(window_, &width, &height);
  }
  return width > 0 && height > 0;
}

void DesktopWindow::syncFrameSize() {
  int width = 0, height = 0;
  if (!outputSize(width, height))
    return;
  tv::Director &director = tv::Director::shared();
  tv::Size frame{float(width), float(height)};
  if (!(director.getFrameSize() == frame))
    director.setFrameSize(frame);
}

tv::Vec2 DesktopWindow::toDesign(int x, int y) const {
  // On high-density screens the window's points are not its pixels.
  int windowWidth = 1, windowHeight = 1, pixelWidth = 1, pixelHeight = 1;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  outputSize(pixelWidth, pixelHeight);
  float px = float(x) * pixelWidth / std::max(windowWidth, 1);
  float py = float(y) * pixelHeight / std::max(windowHeight, 1);
  return tv::Director::shared().convertToGL({px, py});
}

// Starts SDL's window system with GL contexts made through EGL, as on a phone: GLX would end
// the process on an X error where the GL driver is broken or missing, where EGL only fails.
// SDL reads the choice as the system starts.
int startVideo() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
  return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// SDL's software renderer onto the X surface, or the renderer SDL_RENDER_DRIVER chooses.
SDL_Renderer *createSoftwareRenderer(SDL_Window *window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER))
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Not through a GL texture either: the plain X surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Window *createWindow(Uint32 flags) {
  return SDL_CreateWindow("Tavrin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                          kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | flags);
}

// Keeps the GL libraries SDL and Mesa have opened (EGL, GL ES, the driver) for the life of
// the process: a GL driver is not made to be unloaded and loaded again (a second window of
// the run would reload it all), and what it keeps stays where leak checks can name it.
void keepGlLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *) {
        std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (std::string_view gl : {"libEGL", "libGLES", "libGLX", "libglapi", "_dri.so", "libgallium"})
          if (name.find(gl) != std::string_view::npos) {
            // Already open: only marked to stay.
            dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        return 0;
      },
      nullptr);
}

// A window with an OpenGL ES 2 context, current and paced by the display where it offers
// vsync; null, with the reason, where none can be made.
SDL_Window *createGlWindow(SDL_GLContext &context, std::string &why) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window *window = createWindow(SDL_WINDOW_OPENGL);
  context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    why = SDL_GetError();
    if (window)
      SDL_DestroyWindow(window);
    return nullptr;
  }
  keepGlLibraries();
  SDL_GL_SetSwapInterval(1);
  return window;
}

} // namespace

bool WindowSystemReady(std::string &why) {
  if (std::string missing; !tv::openSdl(missing)) {
    why = "SDL2 cannot be loaded: " + missing;
    return false;
  }
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // SDL tries Wayland first; without a compositor to reach, its library prints an error line
  // of its own ("XDG_RUNTIME_DIR is invalid ...") at every start.
  if (!driverChosen && !(wayland && *wayland))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
  if (startVideo() != 0) {
    why = std::string("the window system did not start: ") + SDL_GetError();
    return false;
  }
  const char *driver = SDL_GetCurrentVideoDriver();
  bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (unseen && !driverChosen) {
    why = "no display was found";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  return true;
}

int runWindowed(const std::function<void()> &launch, long frameLimit, const std::string &renderer) {
  if (std::string missing; !tv::openSdl(missing)) {
    std::cerr << "tavrin: SDL2 cannot be loaded: " << missing << "\n";
    return 1;
  }
  if (startVideo() != 0) {
    std::cerr << "tavrin: cannot start the window system: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_GLContext context = nullptr;
  SDL_Window *window = nullptr;
  SDL_Renderer *sdl = nullptr;
  std::string why;
  std::unique_ptr<DesktopWindow> desktop;
  if (renderer != "software") {
    window = createGlWindow(context, why);
    if (window) {
      desktop = std::make_unique<DesktopWindow>(window, nullptr, context);
      std::string name;
      if (desktop->useGl(name, why)) {
        tv::log("Window: drawing with OpenGL ES (%s)", name.c_str());
      } else {
        desktop.reset();
        SDL_GL_DeleteContext(context);
        context = nullptr;
        SDL_DestroyWindow(window);
        window = nullptr;
      }
    }
    if (!window)
      tv::log("Window: drawing in software: no OpenGL ES 2 context (%s)", why.c_str());
  } else {
    tv::log("Window: drawing in software, as asked");
  }
  if (!window) {
    window = createWindow(0);
    sdl = window ? createSoftwareRenderer(window) : nullptr;
    if (!sdl) {
      std::cerr << "tavrin: cannot open the window: " << SDL_GetError() << "\n";
      if (window)
        SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return 1;
    }
    desktop = std::make_unique<DesktopWindow>(window, sdl, nullptr);
  }

  tv::Clock::useRealTime();
  tv::MessageBox::setBackend(std::make_shared<tv::SdlMessageBox>(window));
  desktop->run(launch, frameLimit);
  // The renderer goes while its context is still current.
  desktop.reset();
  // Nothing may reach the window or the audio device once they are gone.
  tv::MessageBox::setBackend(nullptr);
  tv::AudioEngine::shared().setBackend(nullptr);
  if (sdl)
    SDL_DestroyRenderer(sdl);
  if (context)
    SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}
