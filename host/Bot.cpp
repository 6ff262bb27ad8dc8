#include "host/Bot.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "game/board/BoardRules.h"
#include "game/board/GameLogic.h"
#include "game/stage/GameTimer.h"
#include "game/stagedata/StageRecords.h"
#include "host/NodeCommands.h"
#include "host/ScriptRunner.h"

namespace {

using rules::CellSet;
constexpr int kSide = rules::kSide;
constexpr double kStartLimit = 60; // seconds of game time for play to start or resume

// The kinds and chains of the board, to tell whether a move changed it.
std::string boardText() {
  std::string text;
  for (const GemClass *gem : m_pGemArray)
    text += gem ? std::to_string(gem->m_iType) + (gem->m_bChain ? "*" : "") + " " : "- ";
  return text;
}

// What the goals on the HUD still ask for, as the goal panel shows them.
struct Wants {
  bool kind[28] = {};
  bool stepStage = false;

  static Wants read() {
    Wants wants;
    wants.stepStage = gCurrentcheckpoint.iTime == 0;
    const GameLogic *board = g_pGameLogic;
    const STEPMESSAGE &steps = gCurrStepMessage;
    const int kinds[3] = {steps.iTaskType1, steps.iTaskType2, steps.iTaskType3};
    const int targets[3] = {steps.iTaskNum1, steps.iTaskNum2, steps.iTaskNum3};
    const int counts[3] = {board ? board->m_iTaskCount1 : 0, board ? board->m_iTaskCount2 : 0,
                           board ? board->m_iTaskCount3 : 0};
    for (int i = 0; i < 3; ++i)
      if (kinds[i] >= 0 && kinds[i] < 28 && targets[i] > counts[i])
        wants.kind[kinds[i]] = true;
    return wants;
  }

  // Whether clearing a cell of this kind counts for a goal still open (its kind as the player
  // sees it, chained or not).
  bool counts(int cellKind) const {
    const int goal = rules::GoalKind({cellKind});
    return goal >= 0 && rules::GoalCounts(goal, stepStage) && kind[goal];
  }
};

// Clears `removed` and lets what stands above fall; the cells left open at the top are
// unknown (empty): the bot does not know what drops in. Returns the worth of what went.
double clearAndFall(rules::Board &grid, const CellSet &removed, const Wants &wants) {
  constexpr double kGoalWorth = 2, kNearWorth = 3;
  double worth = 0;
  CellSet struck; // obstacles and enemies beside a cleared cell
  for (auto [col, row] : removed) {
    worth += 1 + (wants.counts(grid.at(col, row).kind) ? kGoalWorth : 0);
    for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      int c = col + dc, r = row + dr;
      if (rules::IsObstacleOrEnemy(grid.KindAt(c, r)) && !removed.count({c, r}))
        struck.insert({c, r});
    }
  }
  for (auto [col, row] : struck)
    worth += wants.counts(grid.at(col, row).kind) ? kNearWorth : 0;
  for (auto [col, row] : removed)
    grid.at(col, row) = {};
  rules::Fall(grid);
  return worth;
}

// A swipe of (c1, r1) onto its neighbour (c2, r2) made on `grid`: the gems it removes (0 when
// it would be undone, the grid untouched) and its worth this turn; the grid is left as the bot
// expects it after. Only the gem swiped fires as a five-star: a gem swiped onto a five-star
// is an ordinary swap.
struct Outcome {
  int removed = 0;
  double worth = 0;
};
Outcome swapOn(rules::Board &grid, int c1, int r1, int c2, int r2, const Wants &wants) {
  constexpr double kFourWorth = 3, kFiveWorth = 6;
  rules::Cell &a = grid.at(c1, r1), &b = grid.at(c2, r2);
  if (!rules::Swappable(a) || !rules::Swappable(b))
    return {};
  CellSet removed;
  double special = 0;
  if (a.kind == rules::kFiveStar) {
    // Onto a four-star it turns five cells into four-stars, worth as much as making them.
    removed = rules::FiveStarClears(grid, b.kind);
    removed.insert({c1, r1});
    if (b.kind == rules::kFourStar)
      special = static_cast<double>(rules::kFourStarCells.size()) * kFourWorth;
  } else {
    std::swap(a, b);
    rules::LineCells(grid, c1, r1, removed);
    rules::LineCells(grid, c2, r2, removed);
    // A line of four makes a four-star, five a five-star, as far as the eye can tell.
    for (int run : {rules::LongestRun(grid, c1, r1), rules::LongestRun(grid, c2, r2)})
      special += run >= 5 ? kFiveWorth : run == 4 ? kFourWorth : 0;
    if (removed.empty()) {
      std::swap(a, b);
      return {};
    }
  }
  return {static_cast<int>(removed.size()), special + clearAndFall(grid, removed, wants)};
}

// The cell a move's swipe goes to.
std::pair<int, int> swipedTo(const Bot::Move &move) {
  const std::string &d = move.direction;
  return {move.col + (d == "right") - (d == "left"), move.row + (d == "up") - (d == "down")};
}

Outcome trySwap(const rules::Board &grid, const Bot::Move &move, const Wants &wants) {
  rules::Board copy = grid;
  auto [col, row] = swipedTo(move);
  return swapOn(copy, move.col, move.row, col, row, wants);
}

// Every move the board takes as the bot counts it, with its worth this turn.
std::vector<Bot::Move> movesOn(const rules::Board &grid, const Wants &wants) {
  std::vector<Bot::Move> moves;
  for (int col = 0; col < kSide; ++col)
    for (int row = 0; row < kSide; ++row)
      // Chained or not, a touch sets a four-star off: free, and it clears the most around it.
      if (grid.at(col, row).kind == rules::kFourStar)
        moves.push_back({col, row, "", INT_MAX, 1e9});
  auto add = [&](Bot::Move move) {
    if (Outcome o = trySwap(grid, move, wants); o.removed > 0) {
      move.removed = o.removed;
      move.value = o.worth;
      moves.push_back(move);
    }
  };
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      // Each pair of neighbours once, swiped from the lower left; a five-star above or to the
      // right is swiped onto the other gem as well, since only then does it fire.
      if (col + 1 < kSide) {
        add({col, row, "right"});
        if (grid.at(col + 1, row).kind == rules::kFiveStar && grid.at(col, row).kind != rules::kFiveStar)
          add({col + 1, row, "left"});
      }
      if (row + 1 < kSide) {
        add({col, row, "up"});
        if (grid.at(col, row + 1).kind == rules::kFiveStar && grid.at(col, row).kind != rules::kFiveStar)
          add({col, row + 1, "down"});
      }
    }
  }
  return moves;
}

// The move's worth with what the bot can see follow it: the cascade among the gems left,
// then the best move on the board it expects (the unknown cells count for nothing).
double lookahead(const rules::Board &grid, const Bot::Move &move, const Wants &wants) {
  constexpr double kNextWeight = 0.6;
  if (move.direction.empty())
    return move.value;
  rules::Board after = grid;
  auto [col, row] = swipedTo(move);
  double worth = swapOn(after, move.col, move.row, col, row, wants).worth;
  for (auto cascade = rules::AllLines(after); !cascade.empty(); cascade = rules::AllLines(after))
    worth += clearAndFall(after, cascade, wants);
  double next = 0;
  for (const Bot::Move &then : movesOn(after, wants))
    next = std::max(next, std::min(then.value, 50.0));
  return worth + kNextWeight * next;
}

// The board takes a move now.
bool takesMoves() {
  const GameLogic *board = g_pGameLogic;
  return board && board->m_bStageRunning && !board->m_bStageOver && !isPuase && g_pGameTimer &&
         g_pGameTimer->m_iRemain > 0 && board->IsMoveEliminate() && !isGemDownPuase;
}

// The stage can no longer take moves without the script's help.
bool finished() {
  const GameLogic *board = g_pGameLogic;
  return !board || board->m_bStageOver ||
         (board->m_bStageRunning && (isPuase || !g_pGameTimer || g_pGameTimer->m_iRemain < 1));
}

} // namespace

std::string Bot::Move::command() const {
  std::string cell = std::to_string(col) + " " + std::to_string(row);
  return direction.empty() ? "tapcell " + cell : "swap " + cell + " " + direction;
}

std::optional<Bot::Style> Bot::StyleNamed(const std::string &name) {
  if (name == "count")
    return Style::Count;
  if (name == "random")
    return Style::Random;
  if (name == "greedy")
    return Style::Greedy;
  if (name == "lookahead")
    return Style::Lookahead;
  return std::nullopt;
}

std::optional<Bot::Move> Bot::Choose(const std::set<std::string> &skip) {
  std::mt19937 unused;
  return Choose(Style::Count, unused, skip);
}

std::optional<Bot::Move> Bot::Choose(Style style, std::mt19937 &random, const std::set<std::string> &skip) {
  const rules::Board grid = GameLogic::ModelBoard();
  const Wants wants = Wants::read();
  std::vector<Move> moves;
  for (Move &move : movesOn(grid, wants))
    if (!skip.count(move.command()))
      moves.push_back(move);
  if (moves.empty())
    return std::nullopt;
  if (style == Style::Random)
    return moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
  for (Move &move : moves)
    if (style == Style::Count)
      move.value = move.removed;
    else if (style == Style::Lookahead)
      move.value = lookahead(grid, move, wants);
  // The first of the best, so that the same board always gets the same move.
  return *std::max_element(moves.begin(), moves.end(),
                           [](const Move &a, const Move &b) { return a.value < b.value; });
}

bool Bot::Play(ScriptRunner &runner, int moves, std::string &error) {
  Player player;
  return Play(runner, moves, error, player);
}

bool Bot::Play(ScriptRunner &runner, int moves, std::string &error, Player &player) {
  if (!g_pGameLogic) {
    error = "no stage is open (start with --stage MAP:STAGE)";
    return false;
  }
  // Moves the board refused as it stands (the bot's count can be wrong about a special gem).
  std::set<std::string> refused;
  double idle = 0;
  bool stuck = false, thought = false;
  const bool timed = gCurrentcheckpoint.iTime != 0;
  for (int made = 0; made < moves;) {
    if (finished())
      return true;
    const bool takes = takesMoves();
    // On the clock a person looks before moving, and the seconds run meanwhile.
    if (takes && timed && player.think > 0 && !thought) {
      for (double looked = 0; looked < player.think && !finished(); looked += ScriptRunner::kFrame)
        ScriptRunner::wait(ScriptRunner::kFrame);
      thought = true;
      continue;
    }
    std::optional<Move> move = takes ? Choose(player.style, player.random, refused) : std::nullopt;
    // A board at rest without a move is about to be shuffled.
    if (takes && !move && refused.empty() && !stuck)
      ++player.shuffles;
    stuck = takes && !move;
    if (!move) {
      // The goal panel, a cascade or a reshuffle may hold the board a while.
      if ((idle += ScriptRunner::kFrame) >= kStartLimit) {
        error = "the board offered no move for 60 s of game time";
        return false;
      }
      ScriptRunner::wait(ScriptRunner::kFrame);
      continue;
    }
    std::string before = boardText();
    runner.out() << "bot: " << move->command() << "\n";
    if (!runner.runLine(move->command(), error))
      return false;
    if (boardText() == before) {
      refused.insert(move->command());
      continue;
    }
    refused.clear();
    idle = 0;
    thought = false;
    ++made;
    ++player.made;
  }
  return true;
}

bool TapThrough(ScriptRunner &runner, std::string &error) {
  constexpr int kMaxTaps = 200;
  for (int taps = 0;; ++taps) {
    // The tutorial lies above the dialogue that opened it.
    const char *shown = isTargetVisible("NewbieGuide") ? "NewbieGuide"
                        : isTargetVisible("GamePlot")  ? "GamePlot"
                                                       : nullptr;
    if (!shown)
      return true;
    if (taps == kMaxTaps) {
      error = std::string(shown) + " was still up after " + std::to_string(kMaxTaps) + " taps";
      return false;
    }
    if (!runner.runLine(std::string("tap ") + shown, error))
      return false;
    ScriptRunner::wait(0.2);
  }
}

void addBotCommands(ScriptRunner &runner, unsigned seed) {
  using Player = Bot::Player;
  using Style = Bot::Style;
  runner.addCommand("tap-through", [&runner](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    return TapThrough(runner, error);
  });
  runner.addCommand("bot", [&runner, seed](const std::vector<std::string> &args, std::string &error) {
    int moves = INT_MAX;
    Player player;
    player.random.seed(seed);
    if (args.size() > 3) {
      error = "wants at most the moves to make, a style and think=SECONDS";
      return false;
    }
    for (const std::string &arg : args) {
      if (std::optional<Style> style = Bot::StyleNamed(arg)) {
        player.style = *style;
        continue;
      }
      char *end = nullptr;
      if (arg.starts_with("think=")) {
        player.think = std::strtod(arg.c_str() + 6, &end);
        if (arg.size() == 6 || *end || !(player.think >= 0 && player.think <= 60)) {
          error = "think= wants seconds from 0 to 60, not " + ScriptRunner::quote(arg.substr(6));
          return false;
        }
        continue;
      }
      long n = std::strtol(arg.c_str(), &end, 10);
      if (arg.empty() || *end || n < 1 || n > 100000) {
        error = "MOVES is a number from 1, not " + ScriptRunner::quote(arg) +
                " (styles: count, random, greedy, lookahead)";
        return false;
      }
      moves = static_cast<int>(n);
    }
    return Bot::Play(runner, moves, error, player);
  });
}
