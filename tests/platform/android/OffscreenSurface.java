package com.tavrin.host;

// The surface of the JVM test: an offscreen GL context and framebuffer made by the test
// program, whose native methods it registers.
public final class OffscreenSurface implements Surface {
  public int created, destroyed, swapped;

  public void create(int width, int height) {
    created++;
    open(width, height);
  }
  public void destroy() {
    destroyed++;
    close();
  }
  public void swap() { swapped++; }

  private static native void open(int width, int height);
  private static native void close();
}
