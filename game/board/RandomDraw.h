#pragma once

// The game draws from the 48-bit generator (lrand48). Before each group of draws
// it is reseeded with the time of day (through the engine clock, virtual in
// headless runs) plus one draw of its own, so a run that starts from the same
// seed on the same clock repeats exactly.
void ReseedRandom();

// The seeding of start-up: the time of day in seconds plus one draw.
void SeedRandomAtStart();

// Seeds the generator with `seed` and leaves the time of day out of every later reseed,
// so that a run on the real clock (a window) repeats too: the draws follow from the seed
// and the order of play alone.
void UseFixedSeed(long seed);
// Back to reseeds from the time of day.
void UseTimeSeeds();
