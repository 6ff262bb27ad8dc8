#pragma once

// Numbers the game and the service must agree on.

// The highest score a stage can reach; the service refuses a higher one.
constexpr int kMaxScore = 99999999;

// The number the service knows a stage by: 101 + 100 × map + stage, both counted from 0.
constexpr long kFirstStageNumber = 101;
constexpr long kStageNumbersPerMap = 100;
constexpr long serviceStageNumber(int map, int stage) {
  return kFirstStageNumber + kStageNumbersPerMap * map + stage;
}
