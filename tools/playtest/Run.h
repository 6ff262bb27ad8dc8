#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/Bot.h"
#include "host/DesktopHostBridge.h"

struct sqlite3;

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

// Plays jobs in this process, one after another, on the virtual clock. Each starts the game
// afresh on a save of its own, a copy of the one a first start makes (made once, in a temp
// folder); what the run before left (its scene, actions, timers, listeners) is torn down
// first, so a run plays the same whatever ran before it in the process.
class JobPlayer {
public:
  explicit JobPlayer(const std::string &assets);
  ~JobPlayer();
  JobPlayer(const JobPlayer &) = delete;
  JobPlayer &operator=(const JobPlayer &) = delete;

  Outcome play(const Job &job);

private:
  std::string freshSave() const { return folder_ + "/fresh"; }

  std::string folder_; // "fresh": the save a first start makes; "run": the running game's
  bool fresh_ = false;
  sqlite3 *held_ = nullptr; // the run's save, open while it plays
  DesktopHostBridge bridge_;
};

// Plays every job of `work` in `workers` processes of their own (the game keeps process-wide
// state, so runs never share a process at the same time), each playing job after job.
// `finished(index, outcome)` is called in this process as each run ends, `waiting(started)`
// at least every 200 ms with the number of jobs handed out so far.
void playAll(const std::vector<Job> &work, int workers, const std::string &assets,
             const std::function<void(std::size_t, const Outcome &)> &finished,
             const std::function<void(std::size_t)> &waiting);

// "random", "greedy" or "lookahead".
const char *styleName(Bot::Style style);

// An outcome as one line of text and back.
std::string outcomeLine(const Outcome &outcome);
Outcome parseOutcome(const std::string &line);
