#pragma once

#include <optional>
#include <set>
#include <string>

class ScriptRunner;

// A simple player that sees only the board: it detonates the four-stars it finds and
// otherwise makes the valid swap that removes the most gems. The playtest tool builds on it.
class Bot {
public:
  struct Move {
    int col = 0, row = 0;
    std::string direction; // "right" or "up"; empty for a tap on a four-star
    int removed = 0;       // gems the move removes by the bot's count
    // The runner's command that makes the move ("swap 3 2 right", "tapcell 1 4").
    std::string command() const;
  };

  // The bot's choice on the board as it stands, leaving out the commands in `skip`;
  // nothing when no swap matches.
  static std::optional<Move> Choose(const std::set<std::string> &skip = {});

  // Plays up to `moves` moves through the runner's own commands, or until the stage ends
  // or stops taking moves (a dialogue or the extra-steps offer waits for the script).
  // False, with `error`, when no stage is open or the board stops settling.
  static bool Play(ScriptRunner &runner, int moves, std::string &error);
};

// Taps through the story dialogue and the tutorial pages on screen, as a player reading them.
bool TapThrough(ScriptRunner &runner, std::string &error);

// `bot [MOVES]`: the bot plays MOVES moves (or on to the end of the stage).
// `tap-through`: taps until no dialogue or tutorial is up.
void addBotCommands(ScriptRunner &runner);
