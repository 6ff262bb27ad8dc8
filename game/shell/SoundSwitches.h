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
