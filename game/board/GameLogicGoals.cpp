// The stage goals: what each cleared thing counts for.
#include <algorithm>
#include <string>

#include "game/board/GameLogic.h"
#include "game/career/CareerData.h"

namespace {

// The goal kind a cleared gem counts for, or -1 for none.
int goalKind(const GemClass *gem) {
  const int kind = gem->m_iType;
  if (gem->m_bChain && kind != 20 && kind != 21)
    return 22; // a chain counts, not the colour under it
  if (kind >= 1 && kind <= 7)
    return kind - 1;
  if (kind == 20 || kind == 21 || GameLogic::IsEnemyKind(kind))
    return kind;
  return -1;
}

} // namespace

bool GameLogic::StageProduces(const CHECKPOINTMESSAGE &stage, int goal) {
  if (goal >= 0 && goal <= 6)
    return goal < std::min(stage.iColorNum, 7);
  switch (goal) {
  case 20:
    return stage.iStone > 0;
  case 21:
    return stage.iWood > 0;
  case 22:
    return stage.iChain > 0;
  default:
    // An enemy goal counts the stage's one enemy kind.
    return GameLogic::IsEnemyKind(goal) && goal == stage.iEnemyType && stage.iEnemyNum > 0;
  }
}

std::string GameLogic::CheckStageGoals(const CHECKPOINTMESSAGE &stage, const STEPMESSAGE &steps) {
  if (stage.iTime != 0)
    return "";
  std::string problems;
  const int kinds[3] = {steps.iTaskType1, steps.iTaskType2, steps.iTaskType3};
  for (int i = 0; i < 3; ++i)
    if (kinds[i] != -1 && !StageProduces(stage, kinds[i]))
      problems += std::string(problems.empty() ? "" : "; ") + "goal " + std::to_string(i + 1) +
                  " counts kind " + std::to_string(kinds[i]) + ", which this stage never clears";
  return problems;
}

void GameLogic::TaskFun(GemClass *gem) {
  if (!gem)
    return;
  const int goal = goalKind(gem);
  CareerCountCleared(goal);
  // Enemies count in every stage; the rest only in step stages that are not yet cleared.
  const bool counts = GameLogic::IsEnemyKind(goal) || (gCurrentcheckpoint.iTime == 0 && !isCleaRance);
  if (goal < 0 || !counts)
    return;
  const STEPMESSAGE &steps = gCurrStepMessage;
  if (steps.iTaskType1 == goal)
    ++m_iTaskCount1;
  if (steps.iTaskType2 == goal)
    ++m_iTaskCount2;
  if (steps.iTaskType3 == goal)
    ++m_iTaskCount3;
  if (gCurrentcheckpoint.iTime != 0 || isCleaRance)
    return;
  const GoalResult result = GoalOutcome();
  if (result == GoalResult::Lost)
    StepDieAnimation();
  else if (result == GoalResult::Won && IsMoveEliminate())
    StepWinAnimation();
}

GameLogic::GoalResult GameLogic::GoalOutcome() const {
  const STEPMESSAGE &steps = gCurrStepMessage;
  const int targets[3] = {steps.iTaskNum1, steps.iTaskNum2, steps.iTaskNum3};
  const int counts[3] = {m_iTaskCount1, m_iTaskCount2, m_iTaskCount3};
  for (int i = 0; i < 3; ++i)
    if (targets[i] < 0 && counts[i] >= -targets[i])
      return GoalResult::Lost;
  const int a = targets[0], b = targets[1], c = targets[2];
  const int x = counts[0], y = counts[1], z = counts[2];
  bool won = false;
  if (a < 0)
    won = y >= b && z >= c;
  else if (a > 0 && b < 0)
    won = x >= a && z >= c;
  else if (a > 0 && b > 0 && c > 0)
    won = x >= a && y >= b && z >= c;
  else if (a > 0 && b > 0 && c < 0)
    won = x >= a && y >= b;
  // A target of 0 in the first two slots, or in the third after two targets, never wins here.
  return won ? GoalResult::Won : GoalResult::Open;
}
