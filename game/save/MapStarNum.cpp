// The result of the last star-sum query.
#include "game/save/MapStarNum.h"

int g_igetmapstarNum = 0;
