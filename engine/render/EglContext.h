#pragma once

#include <EGL/egl.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/GlFunctions.h"

namespace tv {

// An OpenGL ES 2 context made through EGL, kept apart from the drawing: offscreen (Mesa's
// surfaceless platform, which needs no display; else a small pbuffer on the default display),
// or on a native window such as a phone's surface. libEGL and libGLESv2 are opened by the
// first context asked for, so a run that never draws through GL never loads them.
class EglContext {
public:
  // Null, with the reason in `why`, when EGL, GL ES 2 or a context cannot be had. The new
  // context is current; offscreen it has no framebuffer of its own (draw into a GlFramebuffer).
  static std::unique_ptr<EglContext> createOffscreen(std::string &why);
  static std::unique_ptr<EglContext> createForWindow(EGLNativeWindowType window, std::string &why);
  // The GL functions of the context someone else made current on this thread (a phone's GL
  // view); false, with the reason in `why`, when there is none or EGL cannot be had.
  static bool currentGl(GlFunctions &gl, std::string &why);
  ~EglContext();
  EglContext(const EglContext &) = delete;
  EglContext &operator=(const EglContext &) = delete;

  // False when the context was lost (then make a new one and tell the renderer).
  bool makeCurrent();
  // Shows a window context's frame; false when the context was lost.
  bool swapBuffers();
  const GlFunctions &gl() const { return gl_; }
  // The GL's own name for itself ("llvmpipe (LLVM 15 ...)", a phone's GPU).
  std::string rendererName() const;

private:
  EglContext() = default;
  static std::unique_ptr<EglContext> create(EGLNativeWindowType *window, std::string &why);

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  GlFunctions gl_;
};

} // namespace tv
