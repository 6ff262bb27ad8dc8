/*
 * Serves wall-clock time in microseconds, either from the system clock or from a counter that
 * useVirtualTime() sets and advance() moves. Both live in static atomics, and the readers share
 * currentMicros(), which picks between them.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace tv {

namespace {
// Atomic because an in-process service reads the clock from its own threads.
std::atomic<bool> virtualMode = false;
std::atomic<int64_t> virtualMicros = 0;

int64_t currentMicros() {
  if (virtualMode)
    return virtualMicros;
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

void Clock::useRealTime() {
  virtualMode = false;
}

void Clock::useVirtualTime(int64_t epochSeconds) {
  virtualMode = true;
  virtualMicros = epochSeconds * 1000000;
}

bool Clock::isVirtual() {
  return virtualMode;
}

void Clock::advance(double seconds) {
  if (virtualMode && seconds > 0)
    virtualMicros += std::llround(seconds * 1e6);
}

TimeOfDay Clock::timeOfDay() {
  // A single read feeds both fields, so they cannot straddle a second: 1500000 gives {1, 500000}.
  int64_t us = currentMicros();
  return {us / 1000000, us % 1000000};
}

int64_t Clock::epochSeconds() {
  return currentMicros() / 1000000;
}

double Clock::now() {
  return currentMicros() / 1e6;
}

} // namespace tv
