#pragma once

#include <string>

#include "host/Bot.h"

// One playtest run: a bot through one stage with one seed.
struct Job {
  int map = 0, stage = 0;
  Bot::Style style = Bot::Style::Greedy;
  int run = 0;
  long seed = 0;
  double think = 0; // seconds before each move on a time stage
};

struct Outcome {
  bool ok = false; // the run played through; otherwise `error` says why
  std::string error;
  bool timeStage = false;
  bool won = false;
  int moves = 0;
  double seconds = 0; // of play on the virtual clock, from the first frame to the decision
  int score = 0;
  int stars = 0;
  int shuffles = 0;
  long frames = 0; // every frame the run stepped, the end sequence included
};

// Plays `job` in this process on the virtual clock, with a save of its own in a temp folder.
// The game keeps process-wide state: run one job per process.
Outcome playJob(const Job &job, const std::string &assets);

// "random", "greedy" or "lookahead".
const char *styleName(Bot::Style style);

// An outcome as one line of text and back.
std::string outcomeLine(const Outcome &outcome);
Outcome parseOutcome(const std::string &line);
