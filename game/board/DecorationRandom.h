#pragma once

#include <cstdint>

// A uniform non-negative 31-bit number from a generator of the decorations' own (fragments,
// shakes), so that effects on screen never change the draws that decide the game.
uint32_t DecorationRandom();
