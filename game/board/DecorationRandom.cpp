// The decorations' own generator, apart from the one that decides the game.
#include "game/board/DecorationRandom.h"

#include <random>

uint32_t DecorationRandom() {
  static std::minstd_rand generator; // values 1 .. 2^31 - 2
  return static_cast<uint32_t>(generator());
}
