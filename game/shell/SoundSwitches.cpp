/*
 * Holds the shared sound switches, which start as on (0).
 */
#include "game/shell/SoundSwitches.h"

int isMusicOpen = 0;
int isSoundOpen = 0;
int isPlotOpen = 0;
bool flage = false;
