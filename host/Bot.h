#pragma once

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

class ScriptRunner;

// A player that sees only what a player sees: the board, the goals and the limit; never the
// gems still to drop. `count` (the runner's `bot`) detonates the four-stars it finds and
// otherwise makes the swap that removes the most gems; `random` makes any valid move; `greedy`
// is `count` with goals and special gems weighted; `lookahead` adds the cascade it can see and
// the best move left on the board after it.
class Bot {
public:
  enum class Style { Count, Random, Greedy, Lookahead };
  // The style named "count", "random", "greedy" or "lookahead".
  static std::optional<Style> StyleNamed(const std::string &name);

  struct Move {
    int col = 0, row = 0;
    // Where the gem at (col, row) is swiped: "right" or "up", or "left" or "down" for a
    // five-star, which fires only when it is the gem swiped; empty for a tap on a four-star.
    std::string direction;
    int removed = 0;  // gems the move removes by the bot's count
    double value = 0; // what the move is worth to the style that chose it
    // The runner's command that makes the move ("swap 3 2 right", "tapcell 1 4").
    std::string command() const;
  };

  // The bot's choice on the board as it stands, leaving out the commands in `skip`;
  // nothing when no swap matches.
  static std::optional<Move> Choose(const std::set<std::string> &skip = {});
  // The same for any style; `random` draws for the random style and breaks no other tie.
  static std::optional<Move> Choose(Style style, std::mt19937 &random,
                                    const std::set<std::string> &skip = {});

  // One player through a stage: its style, its own draws, the moves it has made, the
  // times it found the board at rest without a move (the board shuffles then), and the
  // seconds it looks at a time stage's board before each move, as a person must.
  struct Player {
    Style style = Style::Count;
    std::mt19937 random{1};
    int made = 0;
    int shuffles = 0;
    double think = 0;
  };
  // A person's thinking time per move, the playtest's default.
  static constexpr double kPersonThinks = 2;

  // Plays up to `moves` moves through the runner's own commands, or until the stage ends
  // or stops taking moves (a dialogue or the extra-steps offer waits for the script).
  // False, with `error`, when no stage is open or the board stops settling.
  static bool Play(ScriptRunner &runner, int moves, std::string &error);
  static bool Play(ScriptRunner &runner, int moves, std::string &error, Player &player);
};

// Taps through the story dialogue and the tutorial pages on screen, as a player reading them.
bool TapThrough(ScriptRunner &runner, std::string &error);

// `bot [MOVES] [STYLE] [think=SECONDS]`: the bot (`count` unless STYLE names another) plays
// MOVES moves (or on to the end of the stage), thinking SECONDS before each move on a time
// stage (none by default); the random style draws from its own generator seeded with `seed`,
// as the playtest seeds it with the run's seed, so that a run replays.
// `tap-through`: taps until no dialogue or tutorial is up.
void addBotCommands(ScriptRunner &runner, unsigned seed = 1);
