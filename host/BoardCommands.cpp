#include "host/BoardCommands.h"

#include <cstdlib>

#include "engine/director/Director.h"
#include "game/board/GameLogic.h"
#include "host/ScriptRunner.h"

namespace {

constexpr int kTouchId = 0;
constexpr double kFrame = 1.0 / 60;
constexpr float kSwipeLength = 40;
constexpr int kSwipeMoves = 4;
constexpr double kSettleLimit = 20; // seconds of game time

// Still, nothing pending, every cell filled: what a player sees as a board at rest.
bool boardSettled() {
  if (!g_pGameLogic || !g_pGameLogic->IsMoveEliminate() || isGemDownPuase)
    return false;
  for (const GemClass *gem : m_pGemArray)
    if (!gem || gem->m_iType == -1)
      return false;
  return true;
}

bool parseCell(const std::string &text, int &value) {
  char *end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < 0 || v >= GameLogic::kSide)
    return false;
  value = static_cast<int>(v);
  return true;
}

bool swapCommand(const std::vector<std::string> &args, std::string &error) {
  if (!g_pGameLogic) {
    error = "no stage is open (start with --stage MAP:STAGE)";
    return false;
  }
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
  ScriptRunner::wait(kFrame);
  for (int i = 1; i <= kSwipeMoves; ++i) {
    input.queueTouchMoved(kTouchId, from + direction * (kSwipeLength * i / kSwipeMoves));
    ScriptRunner::wait(kFrame);
  }
  input.queueTouchEnded(kTouchId, from + direction * kSwipeLength);
  ScriptRunner::wait(kFrame);
  for (double waited = 0; !boardSettled(); waited += kFrame) {
    if (waited >= kSettleLimit || tv::Director::shared().isEnded()) {
      error = "the board did not settle within 20 s of game time";
      return false;
    }
    ScriptRunner::wait(kFrame);
  }
  return true;
}

} // namespace

void dumpBoard(std::ostream &out) {
  for (int row = GameLogic::kSide - 1; row >= 0; --row) {
    for (int col = 0; col < GameLogic::kSide; ++col) {
      const GemClass *gem = GameLogic::GemAt(col, row);
      out << (col ? " " : "") << (gem ? gem->m_iType : -1);
    }
    out << '\n';
  }
}

void addBoardCommands(ScriptRunner &runner) {
  runner.addCommand("swap", swapCommand);
  runner.addCommand("dump board", [&runner](const std::vector<std::string> &args, std::string &error) {
    if (!args.empty()) {
      error = "takes no arguments";
      return false;
    }
    if (!g_pGameLogic) {
      error = "no stage is open (start with --stage MAP:STAGE)";
      return false;
    }
    dumpBoard(runner.out());
    runner.out().flush();
    return true;
  });
}
