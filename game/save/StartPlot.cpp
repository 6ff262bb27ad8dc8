// Whether the first main menu of the run has been built.
#include "game/save/StartPlot.h"

int isStartPlot = 0;
