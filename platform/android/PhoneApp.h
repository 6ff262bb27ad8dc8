#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/input/Event.h"

namespace tv {
class GlRenderer;
}

// The game as the phone app drives it, on the app's render thread: its surface, frames,
// touches, back key and life cycle, mapped onto the engine's own, so the game cannot tell a
// phone from the desktop. Each frame is drawn with OpenGL ES into the framebuffer bound on the
// context the app made current. Free of JNI: the app's native methods call it.
class PhoneApp {
public:
  static PhoneApp &shared();

  // Where the save goes; before the first surface, which starts the game.
  void setWritablePath(const std::string &path);
  // A surface of `width` x `height` pixels with its context current. The first starts the
  // game; a later one comes with a new context, in which the old one's objects are gone.
  void surfaceCreated(int width, int height, float density);
  void surfaceChanged(int width, int height);
  bool launched() const { return launched_; }

  // One frame. True while the game wants the next one soon: something moves, waits for a
  // timer or for the network. False when it is idle, away or has quit (the app may then stop
  // rendering until the next input).
  bool frame();

  // A finger, by the app's pointer id, at (x, y) surface pixels from the top left.
  void touch(tv::Event::Kind kind, int pointer, float x, float y);
  void backKey(bool pressed);

  // Sent to the background: no frames, the music waits, fingers down are cancelled.
  void pause();
  // Back in the foreground; `contextLost`: the surface's context is a new one.
  void resume(bool contextLost);
  // The system wants memory back: the pictures nothing shows go.
  void lowMemory();
  // The app is being destroyed: the sound is shut down.
  void destroy();
  // The player quit (the quit dialog's yes): the app should finish.
  bool hasQuit() const;

  // Draw calls of the last frame drawn; 0 when nothing draws (no GL context was current).
  std::size_t drawCalls() const;
  // Pictures uploaded so far, those uploaded again after a context loss counting twice.
  uint64_t uploads() const;

private:
  PhoneApp();
  ~PhoneApp();
  void setSurfaceSize(int width, int height);
  // The renderer for the context now current: made by the first surface, told of a new context later.
  void attachRenderer();

  bool launched_ = false;
  bool writablePathSet_ = false;
  double lastFrame_ = -1; // real time of the last frame; -1: the next one starts the count
  std::set<int> fingers_; // pointers down
  std::unique_ptr<tv::GlRenderer> renderer_;
};
