#pragma once

#include <string>

struct ShotRequest {
  int map = 0, stage = 0;
  std::string out;         // the PNG to write
  bool afterIntro = false; // the first playable frame, after the opening dialogue, tutorial and goals
  long seed = 1;
  std::string language = "zh"; // or "en"
};

// Plays the stage headless on the virtual clock, with a save of its own, up to the moment
// asked for and writes a screenshot of it. False, with `error`, when the stage cannot start
// or the picture cannot be written.
bool ShootStage(const ShotRequest &request, std::string &error);
