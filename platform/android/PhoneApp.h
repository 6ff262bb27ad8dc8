#pragma once

#include <set>
#include <string>

#include "engine/input/Event.h"

// The game as the phone app drives it, on the app's render thread: its surface, frames,
// touches, back key and life cycle, mapped onto the engine's own, so the game cannot tell a
// phone from the desktop. Free of JNI: the app's native methods call it.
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
  // The player quit (the quit dialog's yes): the app should finish.
  bool hasQuit() const;

private:
  PhoneApp() = default;
  void setSurfaceSize(int width, int height);
  void contextLost();

  bool launched_ = false;
  bool writablePathSet_ = false;
  double lastFrame_ = -1; // real time of the last frame; -1: the next one starts the count
  std::set<int> fingers_; // pointers down
};
