#pragma once

// The squad: four slots, each (beast index 0..7 or -1 for an empty slot, level, colour).
extern int g_pMagicBeastMessage[4][3];
