#pragma once

#include <string>
#include <vector>

#include "tools/playtest/Run.h"

// One stage as one bot played it, over all its runs.
struct Row {
  int map = 0, stage = 0;
  std::string bot;
  bool timeStage = false;
  int runs = 0, failed = 0, wins = 0;
  double winRate = 0; // per cent of the runs that played through
  double movesMean = 0, movesSd = 0, secondsMean = 0, secondsSd = 0;
  double scoreMean = 0, starsMean = 0, shufflesMean = 0, framesMean = 0;
  std::string error; // the first failed run's reason
};

struct Playtest {
  long seed = 0;
  int runs = 0;
  double wallSeconds = 0;
  int jobs = 0;
  std::vector<Row> rows; // bot by bot, each in stage order
};

// The rows of the jobs' outcomes: one per stage and bot, in the order the jobs came.
std::vector<Row> summarize(const std::vector<Job> &work, const std::vector<Outcome> &outcomes);

// The difficulty targets for the greedy bot, checked on the rows: one line per target, saying
// whether it holds and, where not, which stages or maps miss it.
std::vector<std::string> checkTargets(const std::vector<Row> &rows);

// playtest.csv, playtest.json, playtest.md and playtest.png in `dir`.
bool writeOutputs(const std::string &dir, const Playtest &playtest, std::string &error);
