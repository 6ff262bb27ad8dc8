/*
 * Ties one EGL context, one renderer and one framebuffer together. `render` must succeed before
 * `pixels` has anything to return, and `writePng` goes through `pixels`. The methods that call GL
 * make the context current first, as another may have taken its place on this thread.
 */
#include "engine/render/GlOffscreen.h"

#include "engine/render/PngFile.h"

#include "engine/base/Log.h"

namespace tv {

std::unique_ptr<GlOffscreen> GlOffscreen::create(std::string &why) {
  std::unique_ptr<EglContext> context = EglContext::createOffscreen(why);
  if (!context)
    return nullptr;
  std::unique_ptr<GlOffscreen> made(new GlOffscreen);
  made->renderer_ = std::make_unique<GlRenderer>(context->gl());
  // Moving the pointer leaves the context where it is, so the renderer's `gl()` reference stays
  // valid.
  made->context_ = std::move(context);
  return made;
}

GlOffscreen::~GlOffscreen() {
  context_->makeCurrent();
  renderer_.reset();
  framebuffer_.reset();
}

bool GlOffscreen::render(Node &root, int width, int height) {
  context_->makeCurrent();
  if (!framebuffer_ || framebuffer_->width() != width || framebuffer_->height() != height) {
    // Frees the old picture first, so two never take up memory together.
    framebuffer_.reset();
    framebuffer_ = std::make_unique<GlFramebuffer>(context_->gl(), width, height);
  }
  if (!framebuffer_->ok())
    return false;
  framebuffer_->bind();
  renderer_->render(root, width, height);
  return true;
}

std::vector<uint8_t> GlOffscreen::pixels() {
  if (!framebuffer_ || !framebuffer_->ok())
    return {};
  context_->makeCurrent();
  framebuffer_->bind();
  return renderer_->readPixels(width(), height());
}

void GlOffscreen::finish() {
  context_->makeCurrent();
  context_->gl().Finish();
}

bool GlOffscreen::writePng(const std::string &path) {
  return writePngFile(path, width(), height(), pixels());
}

} // namespace tv
