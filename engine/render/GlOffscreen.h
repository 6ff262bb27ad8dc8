#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/EglContext.h"
#include "engine/render/GlFramebuffer.h"
#include "engine/render/GlRenderer.h"

namespace tv {

class Node;

// The GL renderer drawing into a picture of its own through an offscreen EGL context, so
// it needs no display: screenshots and benchmarks on the GPU path.
class GlOffscreen {
public:
  // Null, with the reason in `why`, when no OpenGL ES 2 context can be made.
  static std::unique_ptr<GlOffscreen> create(std::string &why);
  ~GlOffscreen();

  // Clears the picture, `width` x `height` (made anew at a new size), and draws `root` as
  // the director maps design space onto it. False, with a log line, when GL refuses the size.
  bool render(Node &root, int width, int height);
  int width() const { return framebuffer_ ? framebuffer_->width() : 0; }
  int height() const { return framebuffer_ ? framebuffer_->height() : 0; }
  // RGBA bytes of the last picture drawn, rows from the top; waits for the drawing.
  std::vector<uint8_t> pixels();
  // Waits for the drawing so far (for timing it).
  void finish();
  // False, with a log line, when the file cannot be written.
  bool writePng(const std::string &path);

  GlRenderer &renderer() { return *renderer_; }
  EglContext &context() { return *context_; }

private:
  GlOffscreen() = default;

  std::unique_ptr<EglContext> context_;
  std::unique_ptr<GlFramebuffer> framebuffer_;
  std::unique_ptr<GlRenderer> renderer_;
};

} // namespace tv
