// The result of the last star-sum query.
#include "game/progress/MapStarNum.h"

int g_igetmapstarNum = 0;
