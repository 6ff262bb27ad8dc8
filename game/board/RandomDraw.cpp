/*
 * Seeds lrand48 from the engine clock or, once UseFixedSeed has run, with a time of zero, so that
 * a reseed then depends on the generator's previous draw alone.
 */
#include "game/board/RandomDraw.h"

#include <cstdlib>

#include "engine/base/Clock.h"

namespace {
bool g_bFixedSeed = false;
} // namespace

void ReseedRandom() {
  tv::TimeOfDay now = g_bFixedSeed ? tv::TimeOfDay{} : tv::Clock::timeOfDay();
  srand48(static_cast<long>(now.seconds * 1000000 + now.microseconds) + lrand48());
}

void SeedRandomAtStart() {
  long now = g_bFixedSeed ? 0 : static_cast<long>(tv::Clock::epochSeconds());
  srand48(now + lrand48());
}

void UseFixedSeed(long seed) {
  g_bFixedSeed = true;
  srand48(seed);
}

void UseTimeSeeds() {
  g_bFixedSeed = false;
}
