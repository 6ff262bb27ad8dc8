/*
 * Defines the shared integer for the star-sum result, starting at 0.
 */
#include "game/progress/MapStarNum.h"

int g_igetmapstarNum = 0;
