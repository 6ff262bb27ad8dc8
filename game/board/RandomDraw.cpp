// The game's draws from the 48-bit generator and its reseeding: from the time of day on the
// engine clock plus one draw, or from a fixed seed.
#include "game/board/RandomDraw.h"

#include <cstdint>
#include <cstdlib>

#include "engine/base/Clock.h"

namespace {
bool g_bFixedSeed = false;

// `base` plus one draw. srand48 keeps the low 32 bits of its seed, so the sum is taken in 32
// unsigned bits: the same seed on every processor, and no overflow where a long has 32 bits.
long SeedAfter(int64_t base) {
  return static_cast<long>(static_cast<uint32_t>(base) + static_cast<uint32_t>(lrand48()));
}
} // namespace

void ReseedRandom() {
  tv::TimeOfDay now = g_bFixedSeed ? tv::TimeOfDay{} : tv::Clock::timeOfDay();
  srand48(SeedAfter(now.seconds * 1000000 + now.microseconds));
}

void SeedRandomAtStart() {
  srand48(SeedAfter(g_bFixedSeed ? 0 : tv::Clock::epochSeconds()));
}

void UseFixedSeed(long seed) {
  g_bFixedSeed = true;
  srand48(seed);
}

void UseTimeSeeds() {
  g_bFixedSeed = false;
}
