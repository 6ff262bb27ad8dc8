// Matching from an anchor gem, and the removal of matched and struck gems.
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/board/GameLogic.h"
#include "game/shell/SoundSwitches.h"

namespace {

// Points of each gem of a match of `total` gems, the anchor included.
int gemScore(int total) {
  return total < 3 ? 100 : static_cast<int>(100 * (1 + (total - 3) * 0.5));
}

} // namespace

void GameLogic::GemPosMin(float &v, float x) {
  if (v == 0 || x < v)
    v = x;
}

void GameLogic::GemPosMax(float &v, float x) {
  if (v == 0 || x > v)
    v = x;
}

bool GameLogic::IseLiminateGem(GemClass *anchor, bool countMove, bool) {
  if (!anchor || anchor->m_iType == -2 || anchor->m_iType == 13 || anchor->m_iType == 15)
    return false;
  if (countMove)
    m_iLastMoveNum = 0;

  const int kind = anchor->m_iType, col = anchor->m_iCol, row = anchor->m_iRow;
  auto joins = [kind](int c, int r) {
    const GemClass *gem = GemAt(c, r);
    return gem && gem->m_iType == kind && !gem->m_bEliminate && !gem->m_bChain && kind != 13 && kind != 15;
  };
  std::vector<GemPostion> columnArm, rowArm;
  if (kind != -1 && kind != 0) {
    for (int r = row + 1; joins(col, r); ++r)
      columnArm.push_back({r, col});
    for (int r = row - 1; joins(col, r); --r)
      columnArm.push_back({r, col});
    for (int c = col + 1; joins(c, row); ++c)
      rowArm.push_back({row, c});
    for (int c = col - 1; joins(c, row); --c)
      rowArm.push_back({row, c});
  }
  const bool rowMatch = rowArm.size() >= 2, columnMatch = columnArm.size() >= 2;
  if (!rowMatch && !columnMatch)
    return false;
  const bool cross = rowMatch && columnMatch;
  // n: the matched gems without the anchor.
  const int n = static_cast<int>(cross ? rowArm.size() + columnArm.size()
                                       : (rowMatch ? rowArm.size() : columnArm.size()));

  ++m_iMatchNum;
  std::vector<GemPostion> &anchorArm = rowMatch ? rowArm : columnArm;
  anchorArm.push_back({row, col});
  std::vector<std::vector<GemPostion> *> arms;
  if (rowMatch)
    arms.push_back(&rowArm);
  if (columnMatch)
    arms.push_back(&columnArm);
  for (std::vector<GemPostion> *arm : arms)
    for (GemPostion p : *arm)
      TaskFun(GemAt(p.col, p.row));
  Notify(&StageListener::GoalCounted);

  if (cross || n >= 5) {
    ReikiIncrease(8);
    anchor->m_iSpecial = 3;
  } else if (n == 4) {
    ReikiIncrease(5);
    anchor->m_iSpecial = 3;
  } else if (n == 3) {
    ReikiIncrease(2);
    anchor->m_iSpecial = 1;
  }
  if (countMove && !cross && n + 1 >= 4)
    m_iLastMoveNum = n + 1;
  cg_num += cross ? n : n + 1;

  const int total = n + 1;
  const int perGem = gemScore(total);
  int matchScore = 0;
  for (std::vector<GemPostion> *arm : arms) {
    const bool isRow = arm == &rowArm;
    float low = 0, high = 0;
    int armScore = 0;
    for (GemPostion p : *arm) {
      GemClass *gem = GemAt(p.col, p.row);
      if (gem->m_iType == -1 || gem->m_iType == 0)
        continue;
      GemBrighten(gem);
      float along = isRow ? gem->m_vHomePos.x : gem->m_vHomePos.y;
      GemPosMin(low, along);
      GemPosMax(high, along);
      gem->m_iScore = perGem;
      armScore += perGem;
      if (gem->m_pGemSprite)
        gem->m_pGemSprite->runAction(tv::ScaleTo::create(0.3f, 0.01f));
    }
    matchScore += armScore;
    if (!SScore)
      continue;
    // A cross shows one popup for both arms, on the column arm.
    int packed = cross && isRow ? 0 : (matchScore << 16) | total;
    int count = static_cast<int>(arm->size());
    SScore->m_iValue = packed;
    SScore->m_iType = kind;
    SScore->m_lTypes.push_back(kind);
    SScore->m_iNum = count;
    float across = isRow ? anchor->m_vHomePos.y : anchor->m_vHomePos.x;
    DrawBoom(low, (low + high) / 2, across, isRow ? 0 : 1, SScore, count);
  }
  if (countMove)
    m_iMoveEliminateNum += static_cast<int>(cross ? rowArm.size() : anchorArm.size());
  return true;
}

void GameLogic::GemBrighten(GemClass *gem) {
  gem->SetEliminate(true);
  gem->runAction(
      tv::Sequence::create({tv::ScaleTo::create(0.6f, 1.0f),
                            tv::CallFuncN::create([this](tv::Node *node) { GemDestruction(node); })}));
}

void GameLogic::GemDestruction(tv::Node *node) {
  GemClass *gem = static_cast<GemClass *>(node);
  if (gem->m_iType == -1 || !gem->m_pGemSprite)
    return;
  const int enemy = gCurrentcheckpoint.iEnemyType;
  const int col = gem->m_iCol, row = gem->m_iRow;
  for (GemClass *neighbour :
       {GemAt(col - 1, row), GemAt(col + 1, row), GemAt(col, row - 1), GemAt(col, row + 1)}) {
    if (!neighbour)
      continue;
    int kind = neighbour->m_iType;
    if (kind == 25 || kind == 27 || ((kind == 24 || kind == 26) && kind == enemy))
      HitEnemy(neighbour);
  }
  if (enemy == 23)
    SetEnemyState(gem, 23, "pr11.png");
  gem->SetEliminate(false);
  if (gem->m_iSpecial == 1) {
    PlayEffectSound("sound/effect/SE_Four.wav");
    gem->m_iSpecial = 0;
    gem->m_pGemSprite->setScale(1.0f);
    gem->m_iType = 13;
    gem->m_pGemSprite->setSpriteFrame("fourStar.png");
  } else if (gem->m_iSpecial == 3) {
    gem->m_iSpecial = 0;
    gem->m_pGemSprite->setScale(1.0f);
    gem->m_iType = 15;
    gem->m_pGemSprite->setSpriteFrame("fiveStar.png");
    gem->m_pGemSprite->removeAllChildren();
  } else {
    if (gem->m_iType >= 1 && gem->m_iType <= 7)
      ShowFragments(gem->m_vHomePos, "fx_boom/chip_" + std::to_string(gem->m_iType - 1) + ".png");
    gem->RemovePicture();
    gem->removeChildByTag(kTreasureTag);
    gem->m_bBaoxiang = false;
    gem->m_iType = -1;
    // A chained anchor can match; its chain goes with it rather than onto the gem refilled here.
    gem->SetChain(false);
  }
  RemoveGemState(gem);
}

void GameLogic::RemoveGemState(GemClass *gem) {
  CountChange(gem->m_iScore);
}
