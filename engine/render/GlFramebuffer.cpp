/*
 * Builds the texture and framebuffer pair in the constructor and frees it in the destructor, both
 * of which need the context current. Whichever step fails, `framebuffer_` ends at 0, which is what
 * ok() reads. `gl_` is a reference, so the function table must outlive the object.
 */
#include "engine/render/GlFramebuffer.h"

#include "engine/base/Log.h"

namespace tv {

GlFramebuffer::GlFramebuffer(const GlFunctions &gl, int width, int height)
    : gl_(gl), width_(width), height_(height) {
  // Starting at 0 means that a query which writes nothing makes every size refused below.
  GLint largest = 0;
  gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (width <= 0 || height <= 0 || width > largest || height > largest) {
    log("GlFramebuffer: cannot draw a %d x %d picture (at most %d a side)", width, height, largest);
    return;
  }
  gl_.GenTextures(1, &texture_);
  gl_.BindTexture(GL_TEXTURE_2D, texture_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter wants mipmaps; left at that, this single-level texture would be
  // incomplete when sampled.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenFramebuffers(1, &framebuffer_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log("GlFramebuffer: GL cannot draw into a %d x %d picture", width, height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.DeleteFramebuffers(1, &framebuffer_);
    // The texture stays for the destructor to delete.
    framebuffer_ = 0;
  }
}

GlFramebuffer::~GlFramebuffer() {
  if (framebuffer_)
    gl_.DeleteFramebuffers(1, &framebuffer_);
  if (texture_)
    gl_.DeleteTextures(1, &texture_);
}

void GlFramebuffer::bind() {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

} // namespace tv
