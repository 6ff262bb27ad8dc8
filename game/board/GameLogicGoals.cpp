// The stage goals: what each cleared thing counts for.
#include "game/board/GameLogic.h"

namespace {

bool isEnemyKind(int kind) {
  return kind >= 23 && kind <= 27;
}

// The goal kind a cleared gem counts for, or -1 for none.
int goalKind(const GemClass *gem) {
  const int kind = gem->m_iType;
  if (gem->m_bChain && kind != 20 && kind != 21)
    return 22; // a chain counts, not the colour under it
  if (kind >= 1 && kind <= 7)
    return kind - 1;
  if (kind == 20 || kind == 21 || isEnemyKind(kind))
    return kind;
  return -1;
}

} // namespace

void GameLogic::TaskFun(GemClass *gem) {
  if (!gem)
    return;
  const int goal = goalKind(gem);
  // Enemies count in every stage; the rest only in step stages that are not yet cleared.
  const bool counts = isEnemyKind(goal) || (gCurrentcheckpoint.iTime == 0 && !isCleaRance);
  if (goal < 0 || !counts)
    return;
  const STEPMESSAGE &steps = gCurrStepMessage;
  if (steps.iTaskType1 == goal)
    ++m_iTaskCount1;
  if (steps.iTaskType2 == goal)
    ++m_iTaskCount2;
  if (steps.iTaskType3 == goal)
    ++m_iTaskCount3;
}
