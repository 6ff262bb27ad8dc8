#pragma once

// The first column of the last star-sum query run through the save.
extern int g_igetmapstarNum;
