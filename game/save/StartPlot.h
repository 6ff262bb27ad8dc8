#pragma once

// Mirror of IntroPlot.isStartPlot: 0 until the first main menu of the run has been built.
extern int isStartPlot;
