package com.tavrin.host;

import java.util.ArrayList;
import java.util.List;

// Plays nothing and writes down each call as a line ("playEffect NAME #3", "stopMusic"), in
// the form the engine's recording back end describes its calls in, so that a run here and
// one on the desktop compare line by line. Volumes are kept as state, not as calls.
public final class RecordingSoundPlayer implements SoundPlayer {
  private final List<String> calls = new ArrayList<>();
  private int nextId = 1;
  private boolean musicPlaying, musicPaused;
  private float musicVolume = 1, effectsVolume = 1;

  public synchronized List<String> calls() { return new ArrayList<>(calls); }
  public synchronized String callsText() { return String.join("\n", calls); }
  public synchronized float musicVolume() { return musicVolume; }
  public synchronized float effectsVolume() { return effectsVolume; }

  private void record(String line) { calls.add(line); }

  public synchronized void playMusic(String name, boolean loop) {
    record("playMusic " + name + (loop ? " loop" : ""));
    musicPlaying = true;
    musicPaused = false;
  }
  public synchronized void stopMusic(boolean release) {
    record("stopMusic");
    musicPlaying = musicPaused = false;
  }
  public synchronized void pauseMusic() {
    record("pauseMusic");
    musicPaused = musicPlaying;
    musicPlaying = false;
  }
  public synchronized void resumeMusic() {
    record("resumeMusic");
    musicPlaying = musicPlaying || musicPaused;
    musicPaused = false;
  }
  public synchronized boolean isMusicPlaying() { return musicPlaying; }
  public synchronized void preloadMusic(String name) { record("preloadMusic " + name); }
  public synchronized int playEffect(String name, boolean loop, float pitch, float pan, float gain) {
    int id = nextId++;
    record("playEffect " + name + (loop ? " loop" : "") + " #" + id);
    return id;
  }
  public synchronized void stopEffect(int id) { record("stopEffect #" + id); }
  public synchronized void stopAllEffects() { record("stopAllEffects"); }
  public synchronized void pauseAllEffects() { record("pauseAllEffects"); }
  public synchronized void resumeAllEffects() { record("resumeAllEffects"); }
  public synchronized void preloadEffect(String name) { record("preloadEffect " + name); }
  public synchronized void unloadEffect(String name) { record("unloadEffect " + name); }
  public synchronized void setMusicVolume(float volume) { musicVolume = volume; }
  public synchronized void setEffectsVolume(float volume) { effectsVolume = volume; }
  public synchronized void end() {
    record("end");
    musicPlaying = musicPaused = false;
  }
}
