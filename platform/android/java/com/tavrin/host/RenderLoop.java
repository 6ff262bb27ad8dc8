package com.tavrin.host;

import java.util.ArrayDeque;

// The render thread of the app, as GLSurfaceView runs one: the surface, then the game's frames
// at 60 Hz; input and the life cycle come from other threads as events that run on it before
// the next frame. While the game wants no frames the loop sleeps until the next event. A
// pause drops the surface's context unless it is kept, as a phone does, and a resume makes a
// new one.
public final class RenderLoop {
  private static final long FRAME_NANOS = 1_000_000_000L / 60;

  private final Game game;
  private final Surface surface;
  private final boolean keepsContext;
  private final ArrayDeque<Runnable> events = new ArrayDeque<>();
  private int width, height;
  private final float density;
  private boolean opened, paused, wantsFrames = true, stopping;
  private Thread thread;

  public RenderLoop(Game game, Surface surface, int width, int height, float density, boolean keepsContext) {
    this.game = game;
    this.surface = surface;
    this.width = width;
    this.height = height;
    this.density = density;
    this.keepsContext = keepsContext;
  }

  // --- from any thread, as the app's UI thread hands them over
  public void touchDown(int pointer, float x, float y) { post(() -> game.touchDown(pointer, x, y)); }
  public void touchMove(int pointer, float x, float y) { post(() -> game.touchMove(pointer, x, y)); }
  public void touchUp(int pointer, float x, float y) { post(() -> game.touchUp(pointer, x, y)); }
  public void touchCancel(int pointer, float x, float y) { post(() -> game.touchCancel(pointer, x, y)); }
  public void backKey(boolean pressed) { post(() -> game.backKey(pressed)); }
  public void lowMemory() { post(game::lowMemory); }
  public void resize(int newWidth, int newHeight) {
    post(() -> {
      width = newWidth;
      height = newHeight;
      game.surfaceChanged(newWidth, newHeight);
    });
  }
  public void pause() {
    post(() -> {
      if (paused)
        return;
      paused = true;
      game.pause();
      if (!keepsContext)
        surface.destroy();
    });
  }
  public void resume() {
    post(() -> {
      if (!paused)
        return;
      paused = false;
      if (!keepsContext)
        surface.create(width, height);
      game.resume(!keepsContext);
    });
  }

  public synchronized void post(Runnable event) {
    events.add(event);
    notifyAll();
  }

  // --- the render thread
  // On its own thread at 60 Hz, until stop() or the player quits.
  public synchronized void start() {
    thread = new Thread(this::run, "render");
    thread.start();
  }

  public void stop() throws InterruptedException {
    Thread running;
    synchronized (this) {
      stopping = true;
      notifyAll();
      running = thread;
    }
    if (running != null)
      running.join();
  }

  // The same frames on the calling thread, without waiting between them: `count` frames, or
  // fewer when the player quits. Returns the frames run.
  public int runFrames(int count) {
    int run = 0;
    while (run < count && step())
      run++;
    return run;
  }

  public boolean hasQuit() { return game.hasQuit(); }

  private void run() {
    long next = System.nanoTime();
    while (step()) {
      next += FRAME_NANOS;
      synchronized (this) {
        try {
          // Idle or away: nothing until an event comes.
          while (!stopping && events.isEmpty() && (paused || !wantsFrames)) {
            wait();
            next = System.nanoTime();
          }
          for (long rest; !stopping && (rest = next - System.nanoTime()) > 0;)
            wait(rest / 1_000_000, (int) (rest % 1_000_000));
        } catch (InterruptedException e) {
          return;
        }
        if (stopping)
          return;
      }
      // Late by more than a frame (a stall): count again from now.
      long now = System.nanoTime();
      if (now - next > FRAME_NANOS)
        next = now;
    }
  }

  // The events so far, then a frame unless paused. False once the player quit.
  private boolean step() {
    if (!opened) {
      opened = true;
      surface.create(width, height);
      game.surfaceCreated(width, height, density);
    }
    for (;;) {
      Runnable event;
      synchronized (this) {
        event = events.poll();
      }
      if (event == null)
        break;
      event.run();
    }
    if (!paused) {
      boolean more = game.frame();
      surface.swap();
      synchronized (this) {
        wantsFrames = more;
      }
    }
    return !game.hasQuit();
  }
}
