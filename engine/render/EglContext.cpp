/*
 * Creates an OpenGL ES 2 context through EGL libraries opened at run time, either for a window or
 * offscreen. create() goes through display, configuration, context, surface, making current and
 * loading the GL functions, in that order, since each step uses what the earlier ones produced.
 * Offscreen it prefers Mesa's surfaceless platform and falls back to the default display with a
 * tiny pbuffer. Each failure puts its reason in `why` and returns null. The other methods fetch
 * the same EGL function table again through lateTable().
 */
#include "engine/render/EglContext.h"

#include <EGL/eglext.h>
#include <dlfcn.h>

#include "engine/base/Format.h"
#include "engine/base/LateLibrary.h"

namespace tv {

namespace {

// This list is expanded both into the members of Egl and into the entries that load() looks up, so
// the two cannot drift apart.
#define EGL_FUNCTIONS(X)                                                                                     \
  X(egl, BindAPI)                                                                                            \
  X(egl, ChooseConfig)                                                                                       \
  X(egl, CreateContext)                                                                                      \
  X(egl, CreatePbufferSurface)                                                                               \
  X(egl, CreateWindowSurface)                                                                                \
  X(egl, DestroyContext)                                                                                     \
  X(egl, DestroySurface)                                                                                     \
  X(egl, GetCurrentContext)                                                                                  \
  X(egl, GetDisplay)                                                                                         \
  X(egl, GetError)                                                                                           \
  X(egl, GetProcAddress)                                                                                     \
  X(egl, Initialize)                                                                                         \
  X(egl, MakeCurrent)                                                                                        \
  X(egl, QueryString)                                                                                        \
  X(egl, SwapBuffers)

struct Egl {
  EGL_FUNCTIONS(TV_LATE_MEMBER)
  void *gles = nullptr; // libGLESv2, where the GL functions are looked up first
  bool load(std::string &error) {
    // The unversioned names are a phone's.
    if (!openLateLibrary("libEGL.so.1", {EGL_FUNCTIONS(TV_LATE_ENTRY)}, error) &&
        !openLateLibrary("libEGL.so", {EGL_FUNCTIONS(TV_LATE_ENTRY)}, error))
      return false;
    // RTLD_LOCAL keeps the library's symbols out of the global scope, which is why glFunction()
    // searches this handle.
    gles = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!gles)
      gles = dlopen("libGLESv2.so", RTLD_NOW | RTLD_LOCAL);
    if (!gles) {
      // dlerror() describes the latest failure, so the message is about the unversioned name.
      error = dlerror();
      return false;
    }
    return true;
  }
};

// A GL ES 2 core function from the library, else from EGL (which on some systems hands out
// only extensions).
void *glFunction(const char *name, void *table) {
  // `table` must be the Egl that is handed to GlFunctions::load(); the const_cast at those calls
  // only fits the void pointer, as it is read as const here.
  const Egl &egl = *static_cast<const Egl *>(table);
  if (void *function = dlsym(egl.gles, name))
    return function;
  return reinterpret_cast<void *>(egl.GetProcAddress(name));
}

std::string eglFailure(const Egl &egl, const char *what) {
  // eglGetError() reports on the thread's most recent EGL call and resets the code, so this must
  // run before any other EGL call follows the failed one.
  return format("%s failed (EGL error 0x%04x)", what, unsigned(egl.GetError()));
}

} // namespace

std::unique_ptr<EglContext> EglContext::createOffscreen(std::string &why) {
  // A null window pointer is what selects the offscreen path in create().
  return create(nullptr, why);
}

std::unique_ptr<EglContext> EglContext::createForWindow(EGLNativeWindowType window, std::string &why) {
  return create(&window, why);
}

std::unique_ptr<EglContext> EglContext::create(EGLNativeWindowType *window, std::string &why) {
  std::string error;
  const Egl *egl = lateTable<Egl>(error);
  if (!egl) {
    why = "no EGL: " + error;
    return nullptr;
  }
  // Display, context and surface are stored here as they are obtained, so an early return lets the
  // destructor release what exists by then. `why` is filled before that, because the destructor's
  // own EGL calls would replace the error code.
  std::unique_ptr<EglContext> made(new EglContext);
  EGLDisplay display = EGL_NO_DISPLAY;
  // Offscreen needs no display at all where Mesa's surfaceless platform is there.
  const char *clientExtensions = egl->QueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // The query without a display gives null where EGL has no client extensions, hence the test
  // before the search.
  bool surfaceless =
      !window && clientExtensions &&
      std::string_view(clientExtensions).find("EGL_MESA_platform_surfaceless") != std::string_view::npos;
  if (surfaceless) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(egl->GetProcAddress("eglGetPlatformDisplayEXT"));
    display = getPlatformDisplay
                  ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                  : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (display != EGL_NO_DISPLAY && !egl->Initialize(display, &major, &minor))
      display = EGL_NO_DISPLAY;
    // If the platform display could not be had or initialised, this turns false, so the
    // configuration and surface below suit the default display instead.
    surfaceless = display != EGL_NO_DISPLAY;
  }
  if (display == EGL_NO_DISPLAY) {
    display = egl->GetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !egl->Initialize(display, &major, &minor)) {
      why = eglFailure(*egl, "eglInitialize");
      return nullptr;
    }
  }
  made->display_ = display;
  // The surface type is a mask of required abilities, and 0 requires none. It still has to be
  // passed, because EGL assumes window support when the attribute is left out.
  EGLint surfaceType = window ? EGL_WINDOW_BIT : surfaceless ? 0 : EGL_PBUFFER_BIT;
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,
                                     surfaceType,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig succeeds even when nothing matches, so the count has to be tested as well.
  if (!egl->ChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
    why = "no EGL configuration draws with OpenGL ES 2 in 8-bit colour";
    return nullptr;
  }
  // eglCreateContext makes a context for the API bound on the calling thread, so this has to come
  // first.
  if (!egl->BindAPI(EGL_OPENGL_ES_API)) {
    why = eglFailure(*egl, "eglBindAPI");
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  made->context_ = egl->CreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (made->context_ == EGL_NO_CONTEXT) {
    why = eglFailure(*egl, "eglCreateContext");
    return nullptr;
  }
  if (window) {
    made->surface_ = egl->CreateWindowSurface(display, config, *window, nullptr);
  } else if (!surfaceless) {
    // One pixel is enough to make the context current; a picture of any real size needs a
    // framebuffer object to draw into.
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    made->surface_ = egl->CreatePbufferSurface(display, config, pbufferAttributes);
  }
  // Having no surface is an error except on the surfaceless path, where none was asked for.
  if ((window || !surfaceless) && made->surface_ == EGL_NO_SURFACE) {
    why = eglFailure(*egl, window ? "eglCreateWindowSurface" : "eglCreatePbufferSurface");
    return nullptr;
  }
  if (!made->makeCurrent()) {
    why = eglFailure(*egl, "eglMakeCurrent");
    return nullptr;
  }
  if (!made->gl_.load(glFunction, const_cast<Egl *>(egl), error)) {
    why = error;
    return nullptr;
  }
  return made;
}

// Fills `gl` for a context that some other code made current on this thread; nothing is created or
// owned here.
bool EglContext::currentGl(GlFunctions &gl, std::string &why) {
  std::string error;
  const Egl *egl = lateTable<Egl>(error);
  if (!egl) {
    why = "no EGL: " + error;
    return false;
  }
  if (egl->GetCurrentContext() == EGL_NO_CONTEXT) {
    why = "no GL context is current";
    return false;
  }
  if (!gl.load(glFunction, const_cast<Egl *>(egl), error)) {
    why = error;
    return false;
  }
  return true;
}

EglContext::~EglContext() {
  std::string error;
  const Egl *egl = lateTable<Egl>(error);
  if (!egl || display_ == EGL_NO_DISPLAY)
    return;
  // EGL puts off destroying a context or surface while it is current, so it is released first.
  // This releases whatever context the calling thread has current, so another EglContext in use
  // there needs makeCurrent() again.
  egl->MakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE)
    egl->DestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT)
    egl->DestroyContext(display_, context_);
  // The display stays initialised: EGL shares it among every context of the process.
}

bool EglContext::makeCurrent() {
  std::string error;
  const Egl *egl = lateTable<Egl>(error);
  // On the surfaceless path surface_ is EGL_NO_SURFACE, which works only where EGL allows a
  // context without a surface; otherwise this fails and create() gives up.
  return egl && egl->MakeCurrent(display_, surface_, surface_, context_);
}

bool EglContext::swapBuffers() {
  std::string error;
  const Egl *egl = lateTable<Egl>(error);
  // False without a surface; on the offscreen pbuffer the swap has no effect.
  return egl && surface_ != EGL_NO_SURFACE && egl->SwapBuffers(display_, surface_);
}

std::string EglContext::rendererName() const {
  // glGetString() answers for the context current on the calling thread and gives null when there
  // is none, so call makeCurrent() first.
  const GLubyte *name = gl_.GetString(GL_RENDERER);
  return name ? reinterpret_cast<const char *>(name) : "an unnamed GL";
}

} // namespace tv
