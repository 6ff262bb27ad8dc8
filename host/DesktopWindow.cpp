#include "host/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/SdlMessageBox.h"
#include "engine/ui/TextField.h"
#include "game/progress/StageStart.h"

namespace {

constexpr int kWindowWidth = 1024, kWindowHeight = 615;
constexpr int kMouseTouchId = 0;
// A longer stall (a debugger, a dragged window) must not leap the game ahead.
constexpr float kMaxFrameSeconds = 0.25f;

// One run of the window: its SDL objects and the input state between events.
class DesktopWindow {
public:
  DesktopWindow(SDL_Window *window, SDL_Renderer *sdl) : window_(window), sdl_(sdl), renderer_(sdl) {
    // On the software renderer the window's surface keeps its picture: only what changed is drawn.
    renderer_.setIncremental(true);
  }

  void run(const std::function<void()> &launch, long frameLimit);

private:
  void handle(const SDL_Event &event);
  void handleWindowEvent(const SDL_WindowEvent &event);
  void handleKey(const SDL_KeyboardEvent &key);
  void present();
  void setBackground(bool background);
  void syncFrameSize();
  // A window point (mouse coordinates) to design coordinates.
  tv::Vec2 toDesign(int x, int y) const;
  tv::EventDispatcher &input() { return tv::Director::shared().getEventDispatcher(); }

  SDL_Window *window_;
  SDL_Renderer *sdl_;
  tv::SdlRenderer renderer_;
  bool mouseDown_ = false;
  bool backKeyDown_ = false;
  bool minimised_ = false, unfocused_ = false, background_ = false;
  bool shown_ = false;
};

void DesktopWindow::run(const std::function<void()> &launch, long frameLimit) {
  tv::Director &director = tv::Director::shared();
  syncFrameSize();
  director.setRenderHook([this, frameLimit](tv::Scene &scene) {
    renderer_.render(scene);
    present();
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

  uint64_t last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
  // Frames are due one interval apart; where vsync holds the present back, the
  // wait has mostly been spent there already.
  double nextFrame = 0;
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
    if (frameLimit > 0 && long(director.getTotalFrames()) >= frameLimit)
      director.end();
    double now = start / ticksPerSecond, interval = director.getAnimationInterval();
    // Late by more than a frame (a stall): start counting again from now.
    nextFrame = now - nextFrame > interval ? now + interval : nextFrame + interval;
    double rest = nextFrame - SDL_GetPerformanceCounter() / ticksPerSecond;
    if (rest > 0)
      SDL_Delay(Uint32(rest * 1000 + 0.5));
  }
  // The scene goes while the window, the renderer and the sound are still there.
  director.reset();
}

void DesktopWindow::handle(const SDL_Event &event) {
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

void DesktopWindow::present() {
  if (!renderer_.isIncremental()) {
    SDL_RenderPresent(sdl_);
    return;
  }
  // A frame like the last one needs no drawing and no present.
  const std::vector<SDL_Rect> &changed = renderer_.changedRects();
  if (changed.empty())
    return;
  SDL_RenderFlush(sdl_);
  SDL_UpdateWindowSurfaceRects(window_, changed.data(), int(changed.size()));
}

void DesktopWindow::handleWindowEvent(const SDL_WindowEvent &event) {
  // A resized window has a new surface, drawn whole on the next frame. An uncovered one
  // is shown again from the surface, which keeps the last picture (even in the background,
  // where no frames are drawn).
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED)
    renderer_.invalidate();
  if (event.event == SDL_WINDOWEVENT_EXPOSED && renderer_.isIncremental())
    SDL_UpdateWindowSurface(window_);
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
    tv::AudioEngine::shared().pauseBackgroundMusic();
  } else {
    tv::AudioEngine::shared().resumeBackgroundMusic();
  }
}

void DesktopWindow::syncFrameSize() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(sdl_, &width, &height) != 0 || width <= 0 || height <= 0)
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
  SDL_GetRendererOutputSize(sdl_, &pixelWidth, &pixelHeight);
  float px = float(x) * pixelWidth / std::max(windowWidth, 1);
  float py = float(y) * pixelHeight / std::max(windowHeight, 1);
  return tv::Director::shared().convertToGL({px, py});
}

// A GL that rasterises on the CPU (llvmpipe and its kin: no GPU driver, or an X
// server such as Xvfb) costs several times what SDL's own software renderer
// does when it writes straight into the window's shared-memory surface.
bool isCpuGl(SDL_Renderer *sdl) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdl, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char *(*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const char *name = getString ? reinterpret_cast<const char *>(getString(kGlRenderer)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                  std::strstr(name, "Software Rasterizer") || std::strstr(name, "swrast"));
}

// Without a GPU device node no GL can be fast, and merely trying one loads a
// CPU rasteriser whose memory stays with the process.
bool hasGpu() {
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
}

// The GPU renderer, paced by the display where it offers vsync; SDL's software
// renderer where there is no GPU, or where the only GL draws on the CPU (unless
// SDL_RENDER_DRIVER chooses).
SDL_Renderer *createRenderer(SDL_Window *window) {
  bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer *sdl =
      chosen || hasGpu()
          ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
          : nullptr;
  if (sdl && !chosen && isCpuGl(sdl)) {
    SDL_DestroyRenderer(sdl);
    sdl = nullptr;
  }
  if (!sdl) {
    // Not through a GL texture either: the plain X surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return sdl;
}

} // namespace

bool WindowSystemReady(std::string &why) {
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // SDL tries Wayland first; without a compositor to reach, its library prints an error line
  // of its own ("XDG_RUNTIME_DIR is invalid ...") at every start.
  if (!driverChosen && !(wayland && *wayland))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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

int runWindowed(const std::function<void()> &launch, long frameLimit) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "tavrin: cannot start the window system: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_Window *window =
      SDL_CreateWindow("Tavrin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer *sdl = window ? createRenderer(window) : nullptr;
  if (!sdl) {
    std::cerr << "tavrin: cannot open the window: " << SDL_GetError() << "\n";
    if (window)
      SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 1;
  }

  tv::Clock::useRealTime();
  tv::MessageBox::setBackend(std::make_shared<tv::SdlMessageBox>(window));
  {
    DesktopWindow desktop(window, sdl);
    desktop.run(launch, frameLimit);
  }
  // Nothing may reach the window or the audio device once they are gone.
  tv::MessageBox::setBackend(nullptr);
  tv::AudioEngine::shared().setBackend(nullptr);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}
