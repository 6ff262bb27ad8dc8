// The stage goals: what each cleared thing counts for.
#include "game/board/GameLogic.h"
#include "game/save/CareerData.h"

void GameLogic::TaskFun(GemClass *gem) {
  if (!gem)
    return;
  const int goal = rules::GoalKind({gem->m_iType, gem->m_bChain});
  CareerCountCleared(goal);
  // Enemies count in every stage; the rest only in step stages that are not yet cleared.
  const bool counts = rules::GoalCounts(goal, gCurrentcheckpoint.iTime == 0 && !isCleaRance);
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
  return rules::GoalOutcome(gCurrStepMessage, {m_iTaskCount1, m_iTaskCount2, m_iTaskCount3});
}
