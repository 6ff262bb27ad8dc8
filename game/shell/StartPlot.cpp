/*
 * Defines the run's intro story flag, which starts at 0.
 */
#include "game/shell/StartPlot.h"

int isStartPlot = 0;
