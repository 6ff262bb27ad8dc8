package com.tavrin.host;

// The game's native methods as the render loop calls them, all on its thread.
public interface Game {
  void surfaceCreated(int width, int height, float density);
  void surfaceChanged(int width, int height);
  // True while the game wants the next frame soon.
  boolean frame();
  void touchDown(int pointer, float x, float y);
  void touchMove(int pointer, float x, float y);
  void touchUp(int pointer, float x, float y);
  void touchCancel(int pointer, float x, float y);
  void backKey(boolean pressed);
  void pause();
  void resume(boolean contextLost);
  void lowMemory();
  boolean hasQuit();
}
