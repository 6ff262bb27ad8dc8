// The script runner's board commands: swap, tapcell, set board and dump board, and the wait
// for a still board.
#include "host/BoardCommands.h"

#include <array>
#include <cstdlib>

#include "engine/director/Director.h"
#include "game/board/GameLogic.h"
#include "host/ScriptRunner.h"
#include "host/StageDump.h"

namespace {

constexpr int kTouchId = 0;
constexpr float kSwipeLength = 40;
constexpr int kSwipeMoves = 4;
constexpr double kSettleLimit = 20; // seconds of game time without a change on a busy board

// Accepts a whole decimal number from 0 to 6 and leaves value alone otherwise. "3x" fails because
// strtol stops before the end; empty text needs its own test, since there strtol stops at the
// terminator as if all had been read.
bool parseCell(const std::string &text, int &value) {
  char *end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < 0 || v >= GameLogic::kSide)
    return false;
  value = static_cast<int>(v);
  return true;
}

bool stageOpen(std::string &error) {
  if (!g_pGameLogic)
    error = "no stage is open (start with --stage MAP:STAGE)";
  return g_pGameLogic != nullptr;
}

// What a player sees change on the board: each cell's kind and chain.
std::array<int, GameLogic::kSide * GameLogic::kSide> boardCells() {
  std::array<int, GameLogic::kSide * GameLogic::kSide> cells{};
  for (std::size_t i = 0; i < cells.size(); ++i)
    cells[i] = m_pGemArray[i] ? m_pGemArray[i]->m_iType * 2 + m_pGemArray[i]->m_bChain : -100;
  return cells;
}

// Runs frames until the board is at rest, or until it has handed over: to a dialog that pauses
// the stage (the offer of extra steps after the last move) or, the stage decided, to its end
// sequence, which keeps the board busy as long as it finds specials and steps to spend.
// A cascade may run on for long on a board of few colours, so only a board that stays busy
// with nothing on it changing is an error.
bool waitUntilSettled(std::string &error) {
  auto done = [] {
    return !g_pGameLogic || isPuase || g_pGameLogic->m_bStageOver || g_pGameLogic->IsAtRest();
  };
  auto seen = boardCells();
  double unchanged = 0;
  while (!done()) {
    if (unchanged >= kSettleLimit || tv::Director::shared().isEnded()) {
      error = "the board did not settle: busy, and nothing on it changed for 20 s of game time";
      return false;
    }
    ScriptRunner::wait(ScriptRunner::kFrame);
    const auto now = boardCells();
    unchanged = now == seen ? unchanged + ScriptRunner::kFrame : 0;
    seen = now;
  }
  return true;
}

bool swapCommand(const std::vector<std::string> &args, std::string &error) {
  if (!stageOpen(error))
    return false;
  int col = 0, row = 0;
  if (args.size() != 3 || !parseCell(args[0], col) || !parseCell(args[1], row)) {
    error = "wants COL ROW DIR, COL and ROW 0..6";
    return false;
  }
  tv::Vec2 direction;
  if (args[2] == "left")
    direction = {-1, 0};
  else if (args[2] == "right")
    direction = {1, 0};
  else if (args[2] == "up")
    direction = {0, 1};
  else if (args[2] == "down")
    direction = {0, -1};
  else {
    error = "DIR is left, right, up or down, not " + ScriptRunner::quote(args[2]);
    return false;
  }
  tv::Vec2 from = g_pGameLogic->convertToWorldSpace(GameLogic::GemAt(col, row)->m_vHomePos);
  tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
  input.queueTouchBegan(kTouchId, from);
  ScriptRunner::wait(ScriptRunner::kFrame);
  for (int i = 1; i <= kSwipeMoves; ++i) {
    input.queueTouchMoved(kTouchId, from + direction * (kSwipeLength * i / kSwipeMoves));
    ScriptRunner::wait(ScriptRunner::kFrame);
  }
  input.queueTouchEnded(kTouchId, from + direction * kSwipeLength);
  ScriptRunner::wait(ScriptRunner::kFrame);
  return waitUntilSettled(error);
}

bool tapCellCommand(const std::vector<std::string> &args, std::string &error) {
  if (!stageOpen(error))
    return false;
  int col = 0, row = 0;
  if (args.size() != 2 || !parseCell(args[0], col) || !parseCell(args[1], row)) {
    error = "wants COL ROW, both 0..6";
    return false;
  }
  tv::Vec2 at = g_pGameLogic->convertToWorldSpace(GameLogic::GemAt(col, row)->m_vHomePos);
  tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
  input.queueTouchBegan(kTouchId, at);
  ScriptRunner::wait(ScriptRunner::kFrame);
  input.queueTouchEnded(kTouchId, at);
  ScriptRunner::wait(ScriptRunner::kFrame);
  return waitUntilSettled(error);
}

bool setBoardCommand(ScriptRunner &runner, const std::vector<std::string> &args, std::string &error) {
  if (!args.empty()) {
    error = "takes no arguments; the seven lines of the board follow it, top row first";
    return false;
  }
  // The grid is read whole before anything is judged, so a bad script stays in step.
  std::vector<std::string> rows;
  // The size is tested before nextLine is called, so an eighth line is not consumed and stays in
  // the script as the next command.
  for (std::string line; rows.size() < GameLogic::kSide && runner.nextLine(line);)
    rows.push_back(line);
  if (rows.size() < GameLogic::kSide) {
    error = "wants 7 lines after it, the script ends after " + std::to_string(rows.size());
    return false;
  }
  if (!stageOpen(error))
    return false;
  // SetBoard reports a problem as text, and an empty text means the board was replaced.
  error = g_pGameLogic->SetBoard(rows);
  return error.empty();
}

} // namespace

void dumpBoard(std::ostream &out) {
  // Row 6 is the top of the board, so counting down prints it first, in the order that set board
  // expects.
  for (int row = GameLogic::kSide - 1; row >= 0; --row) {
    for (int col = 0; col < GameLogic::kSide; ++col) {
      const GemClass *gem = GameLogic::GemAt(col, row);
      out << (col ? " " : "") << GameLogic::CellCode(gem);
    }
    out << '\n';
  }
}

void addBoardCommands(ScriptRunner &runner) {
  runner.addCommand("swap", swapCommand);
  // The lambdas hold the runner by reference, so it must outlive them.
  runner.addCommand("dump board", [&runner](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    if (!stageOpen(error))
      return false;
    dumpBoard(runner.out());
    // The flush lets whoever reads the output see the dump before the next command runs.
    runner.out().flush();
    return true;
  });
  // This command needs the runner itself, because its grid comes from the script lines that
  // follow.
  runner.addCommand("set board", [&runner](const std::vector<std::string> &args, std::string &error) {
    return setBoardCommand(runner, args, error);
  });
  runner.addCommand("tapcell", tapCellCommand);
  runner.addCommand("dump stage", [&runner](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    if (!stageOpen(error))
      return false;
    dumpStage(runner.out());
    runner.out().flush();
    return true;
  });
}
