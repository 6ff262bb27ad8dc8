#pragma once

// The sound switches, mirrors of the save's Music row: 0 = on, 1 = off.
extern int isMusicOpen; // background music
extern int isSoundOpen; // sound effects
extern int isPlotOpen;  // story dialogues

// Set when the host reported a sound preference at launch; the logo sequence then
// writes the switches to the save.
extern bool flage;

// The sound rule every screen follows: an effect plays once, only while effects are on;
// music starts only while music is on.
void PlayEffectSound(const char *file);
void PlayBackgroundMusic(const char *file, bool loop = true);

// 1 while the home music that the main menu or the options started plays.
extern int isInitBlackMusic;

// The button sounds: confirm, and back or off.
constexpr const char *kPositiveSound = "sound/effect/SE_Positive.mp3";
constexpr const char *kNegativeSound = "sound/effect/SE_Negative.mp3";
constexpr const char *kHomeMusic = "sound/music/home.mp3";
