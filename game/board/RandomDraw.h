#pragma once

// The game draws from the 48-bit generator (lrand48). Before each group of draws
// it is reseeded with the time of day (through the engine clock, virtual in
// headless runs) plus one draw of its own, so a run that starts from the same
// seed on the same clock repeats exactly.
void ReseedRandom();
