package com.tavrin.host;

// The game's sound calls, each naming an asset (on a phone: MediaPlayer for the music,
// SoundPool for the effects). Effect ids are the player's own, 0 for none.
public interface SoundPlayer {
  void playMusic(String name, boolean loop);
  void stopMusic(boolean release);
  void pauseMusic();
  void resumeMusic();
  boolean isMusicPlaying();
  void preloadMusic(String name);
  int playEffect(String name, boolean loop, float pitch, float pan, float gain);
  void stopEffect(int id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void preloadEffect(String name);
  void unloadEffect(String name);
  void setMusicVolume(float volume);
  void setEffectsVolume(float volume);
  void end();
}
