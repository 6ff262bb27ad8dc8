#include "host/Bot.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "game/board/GameLogic.h"
#include "game/stage/GameTimer.h"
#include "host/NodeCommands.h"
#include "host/ScriptRunner.h"

namespace {

constexpr int kSide = GameLogic::kSide;
constexpr double kFrame = 1.0 / 60;
constexpr double kStartLimit = 60; // seconds of game time for play to start or resume

struct Cell {
  int kind = -1;
  bool chained = false;
};
using Grid = Cell[kSide][kSide]; // [col][row]

void readBoard(Grid &grid) {
  for (int col = 0; col < kSide; ++col)
    for (int row = 0; row < kSide; ++row)
      if (const GemClass *gem = GameLogic::GemAt(col, row))
        grid[col][row] = {gem->m_iType, gem->m_bChain};
}

// The kinds and chains of the board, to tell whether a move changed it.
std::string boardText() {
  std::string text;
  for (const GemClass *gem : m_pGemArray)
    text += gem ? std::to_string(gem->m_iType) + (gem->m_bChain ? "*" : "") + " " : "- ";
  return text;
}

bool isColour(int kind) {
  return kind >= 1 && kind <= 7;
}

bool swappable(const Cell &cell) {
  return cell.kind != -1 && cell.kind != 0 && cell.kind != 20 && !cell.chained;
}

// Cells in lines of three or more through (col, row) on `grid`.
void linesThrough(const Grid &grid, int col, int row, std::set<std::pair<int, int>> &removed) {
  const Cell &centre = grid[col][row];
  if (!isColour(centre.kind) || centre.chained)
    return;
  auto same = [&](int c, int r) {
    return c >= 0 && c < kSide && r >= 0 && r < kSide && grid[c][r].kind == centre.kind &&
           !grid[c][r].chained;
  };
  for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
    int low = 0, high = 0;
    while (same(col - dc * (low + 1), row - dr * (low + 1)))
      ++low;
    while (same(col + dc * (high + 1), row + dr * (high + 1)))
      ++high;
    if (low + high + 1 >= 3)
      for (int i = -low; i <= high; ++i)
        removed.insert({col + dc * i, row + dr * i});
  }
}

// Gems a swap of (c1, r1) with (c2, r2) removes; 0 when it would be undone.
int swapValue(Grid &grid, int c1, int r1, int c2, int r2) {
  Cell &a = grid[c1][r1], &b = grid[c2][r2];
  if (!swappable(a) || !swappable(b))
    return 0;
  // A five-star swapped onto a colour takes every gem of it.
  for (auto [star, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    if (star->kind == 15 && isColour(other->kind)) {
      int count = 0;
      for (auto &column : grid)
        for (const Cell &cell : column)
          count += cell.kind == other->kind;
      return count;
    }
  }
  std::swap(a, b);
  std::set<std::pair<int, int>> removed;
  linesThrough(grid, c1, r1, removed);
  linesThrough(grid, c2, r2, removed);
  std::swap(a, b);
  return static_cast<int>(removed.size());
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

std::optional<Bot::Move> Bot::Choose(const std::set<std::string> &skip) {
  Grid grid;
  readBoard(grid);
  std::optional<Move> best;
  auto consider = [&](Move move) {
    if (!skip.count(move.command()) && (!best || move.removed > best->removed))
      best = move;
  };
  for (int col = 0; col < kSide; ++col)
    for (int row = 0; row < kSide; ++row)
      if (grid[col][row].kind == 13 && !grid[col][row].chained)
        consider({col, row, "", INT_MAX}); // free, and it clears the most around it
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      if (col + 1 < kSide)
        if (int n = swapValue(grid, col, row, col + 1, row); n > 0)
          consider({col, row, "right", n});
      if (row + 1 < kSide)
        if (int n = swapValue(grid, col, row, col, row + 1); n > 0)
          consider({col, row, "up", n});
    }
  }
  return best;
}

bool Bot::Play(ScriptRunner &runner, int moves, std::string &error) {
  if (!g_pGameLogic) {
    error = "no stage is open (start with --stage MAP:STAGE)";
    return false;
  }
  // Moves the board refused as it stands (the bot's count can be wrong about a special gem).
  std::set<std::string> refused;
  double idle = 0;
  for (int made = 0; made < moves;) {
    if (finished())
      return true;
    std::optional<Move> move = takesMoves() ? Choose(refused) : std::nullopt;
    if (!move) {
      // The goal panel, a cascade or a reshuffle may hold the board a while.
      if ((idle += kFrame) >= kStartLimit) {
        error = "the board offered no move for 60 s of game time";
        return false;
      }
      ScriptRunner::wait(kFrame);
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
    ++made;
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

void addBotCommands(ScriptRunner &runner) {
  runner.addCommand("tap-through", [&runner](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    return TapThrough(runner, error);
  });
  runner.addCommand("bot", [&runner](const std::vector<std::string> &args, std::string &error) {
    int moves = INT_MAX;
    if (args.size() > 1) {
      error = "wants at most one number, the moves to make";
      return false;
    }
    if (args.size() == 1) {
      char *end = nullptr;
      long n = std::strtol(args[0].c_str(), &end, 10);
      if (args[0].empty() || *end || n < 1 || n > 100000) {
        error = "MOVES is a number from 1, not '" + args[0] + "'";
        return false;
      }
      moves = static_cast<int>(n);
    }
    return Bot::Play(runner, moves, error);
  });
}
