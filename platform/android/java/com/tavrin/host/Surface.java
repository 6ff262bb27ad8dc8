package com.tavrin.host;

// What the game draws on: a GL context current on the render thread with its framebuffer
// (on a phone, GLSurfaceView's EGL surface).
public interface Surface {
  // Makes a new context and surface current on the calling thread.
  void create(int width, int height);
  // Drops the context and everything made in it (a phone's pause does).
  void destroy();
  // Shows the frame drawn.
  void swap();
}
