#pragma once

#include <string>
#include <vector>

#include "tools/playtest/Run.h"

// One stage as one bot played it, over all its runs.
struct Row {
  int map = 0, stage = 0;
  std::string bot;
  bool timeStage = false;
  int runs = 0, failed = 0, wins = 0, threeStars = 0;
  double winRate = 0;       // per cent of the runs that played through
  double threeStarRate = 0; // the same for three stars
  double movesMean = 0, movesSd = 0, secondsMean = 0, secondsSd = 0;
  double scoreMean = 0, starsMean = 0, shufflesMean = 0, framesMean = 0;
  // The scores (bonus included) of all runs played through and of the won ones, ascending:
  // where star scores go.
  std::vector<int> scores, wonScores;
  std::string error; // the first failed run's reason
};

// A quest item the unlocking rules need `count` of, and the stages whose first three stars
// give one each: the player must three-star `count` of them.
struct ThreeStarNeed {
  std::string item;
  int count = 0;
  std::vector<std::pair<int, int>> stages; // map, stage
};

struct Playtest {
  long seed = 0;
  int runs = 0;
  double wallSeconds = 0;
  int jobs = 0;
  double think = 0;                 // seconds the bots think before each move on a time stage
  std::vector<Row> rows;            // bot by bot, each in stage order
  std::vector<ThreeStarNeed> needs; // what the progression asks of three stars
  std::string comparedWith;         // the table of --compare, if any
  std::vector<std::string> changes; // each stage's change against it
};

// The rows of the jobs' outcomes: one per stage and bot, in the order the jobs came.
std::vector<Row> summarize(const std::vector<Job> &work, const std::vector<Outcome> &outcomes);

// The difficulty targets for the greedy bot, checked on the rows: one line per target, starting
// "holds: ", "misses: " (with the stages or maps that miss it) or "not checked: ".
std::vector<std::string> checkTargets(const std::vector<Row> &rows, const std::vector<ThreeStarNeed> &needs);

// The rows of a playtest.csv written before (columns found by name, so older tables read too).
// False, with `error`, when it cannot be read.
bool readTable(const std::string &path, std::vector<Row> &rows, std::string &error);

// Each stage's change from `before` to `now`, one line per row of `now`: the win rate and the
// three-star rate then and now, "!" where the change is beyond what chance would make (two
// standard errors).
std::vector<std::string> compareRows(const std::vector<Row> &before, const std::vector<Row> &now);

// playtest.csv, playtest.json, playtest.md and playtest.png in `dir`.
bool writeOutputs(const std::string &dir, const Playtest &playtest, std::string &error);
