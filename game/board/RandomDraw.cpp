#include "game/board/RandomDraw.h"

#include <cstdlib>

#include "engine/base/Clock.h"

void ReseedRandom() {
  tv::TimeOfDay now = tv::Clock::timeOfDay();
  srand48(static_cast<long>(now.seconds * 1000000 + now.microseconds) + lrand48());
}
