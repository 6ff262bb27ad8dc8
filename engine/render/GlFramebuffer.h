#pragma once

#include "engine/render/GlFunctions.h"

namespace tv {

// A picture of its own to draw into on the current context: an RGBA texture behind a
// framebuffer object, for offscreen drawing where the context has no framebuffer (EGL's
// surfaceless platform) or its own is the screen.
class GlFramebuffer {
public:
  // Check ok(): GL can refuse the size.
  GlFramebuffer(const GlFunctions &gl, int width, int height);
  ~GlFramebuffer();
  GlFramebuffer(const GlFramebuffer &) = delete;
  GlFramebuffer &operator=(const GlFramebuffer &) = delete;

  bool ok() const { return framebuffer_ != 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Drawing and reading go to this picture until another framebuffer is bound.
  void bind();

private:
  const GlFunctions &gl_;
  int width_, height_;
  GLuint texture_ = 0, framebuffer_ = 0;
};

} // namespace tv
