#pragma once

#include <cstdint>

namespace tv {

struct TimeOfDay {
  int64_t seconds = 0;      // since the epoch
  int64_t microseconds = 0; // 0..999999
};

// Every wall-clock read of the engine and the game goes through here. The real
// clock follows the system; the virtual clock only moves when the director
// advances it, so a headless run with the same seed and script repeats exactly.
class Clock {
public:
  static void useRealTime();
  // Starts virtual time at the given moment (seconds since the epoch).
  static void useVirtualTime(int64_t epochSeconds = 1767225600 /* 2026-01-01 */);
  static bool isVirtual();

  // Moves virtual time forward; ignored on the real clock.
  static void advance(double seconds);

  static TimeOfDay timeOfDay();
  static int64_t epochSeconds();
  // Seconds as a double, for measuring intervals.
  static double now();
};

} // namespace tv
