// Screenshots of the running scene drawn offscreen, in software or through an EGL context, and
// the script command that takes them.
#include "host/RenderCommands.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/ScriptRunner.h"

#if TAVRIN_GLES
#include "engine/render/GlOffscreen.h"
#endif
#if TAVRIN_SDL
#include "engine/render/SdlRenderer.h"
#endif

namespace {

#if TAVRIN_GLES
// The "shot" command goes from its argument check to captureScene, which draws the running scene
// and writes the PNG. The GL context behind glCapture is the one piece of shared state:
// useGlCapture fills it, stopGlCapture empties it, and captureScene uses it whenever it is there.
// Otherwise a software renderer is built for the single picture and dropped afterwards.
std::unique_ptr<tv::GlOffscreen> &glCapture() {
  static std::unique_ptr<tv::GlOffscreen> offscreen;
  return offscreen;
}
#endif

} // namespace

bool useGlCapture(std::string &why) {
#if TAVRIN_GLES
  // A second call keeps the context already made. A failed attempt leaves the pointer empty, so a
  // later call tries again.
  if (!glCapture())
    glCapture() = tv::GlOffscreen::create(why);
  return glCapture() != nullptr;
#else
  why = "this build has no OpenGL ES renderer";
  return false;
#endif
}

void stopGlCapture() {
#if TAVRIN_GLES
  glCapture().reset();
#endif
}

bool captureScene(const std::string &pngPath) {
  tv::Director &director = tv::Director::shared();
  tv::Scene *scene = director.getRunningScene();
  if (!scene) {
    tv::log("shot: no scene is running");
    return false;
  }
  std::filesystem::path folder = std::filesystem::path(pngPath).parent_path();
  std::error_code ec;
  // A bare file name has no parent folder to make. A failure to make one does not throw, because
  // of `ec`, and is not tested here; it shows when the PNG cannot be written.
  if (!folder.empty())
    std::filesystem::create_directories(folder, ec);
  tv::Size frame = director.getFrameSize();
  // Unused only in a build that draws neither way.
  [[maybe_unused]] int width = int(std::lround(frame.width)), height = int(std::lround(frame.height));
#if TAVRIN_GLES
  // Once a context exists its result is final: a failed GL picture is not drawn again in software.
  if (tv::GlOffscreen *gl = glCapture().get())
    return gl->render(*scene, width, height) && gl->writePng(pngPath);
#endif
#if TAVRIN_SDL
  tv::OffscreenRenderer offscreen(width, height);
  if (!offscreen.ok())
    return false;
  offscreen.renderer().render(*scene);
  return offscreen.writePng(pngPath);
#else
  tv::log("shot: a build without SDL draws only through OpenGL ES, which this run has not");
  return false;
#endif
}

void addRenderCommands(ScriptRunner &runner) {
  runner.addCommand("shot", [](const std::vector<std::string> &args, std::string &error) {
    if (args.size() != 1) {
      error = "wants one file name";
      return false;
    }
    if (!captureScene(args[0])) {
      error = "cannot write the screenshot " + ScriptRunner::quote(args[0]);
      return false;
    }
    return true;
  });
}
