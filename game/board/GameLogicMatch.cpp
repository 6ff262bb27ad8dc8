// Matching from an anchor gem, and the removal of matched and struck gems.
#include <optional>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"

// Zero means no value yet, so the running bounds start at 0. Coordinates 120, 40 and 80 in turn
// leave 40 as the minimum and 120 as the maximum.
void GameLogic::GemPosMin(float &v, float x) {
  if (v == 0 || x < v)
    v = x;
}

void GameLogic::GemPosMax(float &v, float x) {
  if (v == 0 || x > v)
    v = x;
}

// Tests only lines through the anchor. On a match, goals are credited and the gems start to shrink
// at once, while score and cell contents change later in GemDestruction. Four-stars and five-stars
// cannot be anchors. The result tells callback whether a swap succeeded.
bool GameLogic::IseLiminateGem(GemClass *anchor, bool countMove, bool) {
  if (!anchor || anchor->m_iType == -2 || anchor->m_iType == 13 || anchor->m_iType == 15)
    return false;
  if (countMove)
    m_iLastMoveNum = 0;

  const int kind = anchor->m_iType, col = anchor->m_iCol, row = anchor->m_iRow;
  rules::Board cells = ModelBoard();
  cells.at(col, row) = {kind, anchor->m_bChain, anchor->m_bEliminate};
  std::optional<rules::Match> match = rules::MatchAt(cells, col, row);
  if (!match)
    return false;
  std::vector<GemPostion> &rowArm = match->rowArm, &columnArm = match->columnArm;
  const bool rowMatch = match->rowLine, columnMatch = match->columnLine, cross = match->Cross();
  // n: the matched gems without the anchor.
  const int n = match->Others(), special = match->Special(), reiki = match->Reiki();

  ++m_iMatchNum;
  // The anchor joins just one arm, the row arm in a cross, so its goal and score count once. With
  // two other gems in each direction, n is 4, the row arm holds 3, the column arm 2, and total is
  // 5.
  std::vector<GemPostion> &anchorArm = rowMatch ? rowArm : columnArm;
  anchorArm.push_back({row, col});
  std::vector<std::vector<GemPostion> *> arms;
  if (rowMatch)
    arms.push_back(&rowArm);
  if (columnMatch)
    arms.push_back(&columnArm);
  // Goals have to be credited now, while the gems still have their kind and chain; GemDestruction
  // overwrites both.
  for (std::vector<GemPostion> *arm : arms)
    for (GemPostion p : *arm)
      TaskFun(GemAt(p.col, p.row));
  Notify(&StageListener::GoalCounted);

  // A line of three credits nothing and leaves the anchor as it is.
  if (reiki)
    ReikiIncrease(reiki);
  // Only a mark for now: GemDestruction turns the anchor into a four-star for 1 and a five-star
  // for 3 instead of emptying its cell.
  if (special)
    anchor->m_iSpecial = special;
  if (countMove && !cross && n + 1 >= 4)
    m_iLastMoveNum = n + 1;
  cg_num += cross ? n : n + 1;

  const int total = n + 1;
  const int perGem = rules::GemScore(total);
  int matchScore = 0;
  for (std::vector<GemPostion> *arm : arms) {
    const bool isRow = arm == &rowArm;
    float low = 0, high = 0;
    int armScore = 0;
    for (GemPostion p : *arm) {
      GemClass *gem = GemAt(p.col, p.row);
      // A cell without a live gem adds neither points nor extent to the arm.
      if (gem->m_iType == -1 || gem->m_iType == 0)
        continue;
      GemBrighten(gem);
      float along = isRow ? gem->m_vHomePos.x : gem->m_vHomePos.y;
      GemPosMin(low, along);
      GemPosMax(high, along);
      gem->m_iScore = perGem;
      armScore += perGem;
      // The picture has shrunk after 0.3 s, before the 0.6 s wait in GemBrighten ends and the gem
      // is removed.
      if (gem->m_pGemSprite)
        gem->m_pGemSprite->runAction(tv::ScaleTo::create(0.3f, 0.01f));
    }
    // The sum runs across arms, row first, so in a cross the column arm's popup carries the points
    // of both. Points go in the upper 16 bits and the gem count in the lower: 150 points from 3
    // gems pack to 9830403, and RayCallback shifts the 150 back out.
    matchScore += armScore;
    if (!SScore)
      continue;
    // A cross shows one popup for both arms, on the column arm.
    int packed = cross && isRow ? 0 : (matchScore << 16) | total;
    int count = static_cast<int>(arm->size());
    // These fields must be filled before DrawBoom, which reads them through RayCallback before it
    // returns. The kind pushed here is balanced by the one RayCallback pops.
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
  // The mark keeps the gem out of swaps until it is removed. For a gem already at full scale the
  // scaling below changes nothing and acts as a 0.6 s delay.
  gem->SetEliminate(true);
  gem->runAction(
      tv::Sequence::create({tv::ScaleTo::create(0.6f, 1.0f),
                            tv::CallFuncN::create([this](tv::Node *node) { GemDestruction(node); })}));
}

void GameLogic::GemDestruction(tv::Node *node) {
  GemClass *gem = static_cast<GemClass *>(node);
  // The cell may have been emptied by something else during the delay; stopping here avoids
  // scoring it twice.
  if (gem->m_iType == -1 || !gem->m_pGemSprite)
    return;
  const int enemy = gCurrentcheckpoint.iEnemyType;
  const int col = gem->m_iCol, row = gem->m_iRow;
  for (GemClass *neighbour :
       {GemAt(col - 1, row), GemAt(col + 1, row), GemAt(col, row - 1), GemAt(col, row + 1)}) {
    if (!neighbour)
      continue;
    if (rules::HitBesideRemoval(neighbour->m_iType, enemy))
      HitEnemy(neighbour);
  }
  if (enemy == 23)
    SetEnemyState(gem, 23, "pr11.png");
  gem->SetEliminate(false);
  // A marked anchor stays on the board as a star. Its mark is reset so that it is not turned into
  // a star again when it is later removed.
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
    // The shards are chosen by colour, so this has to happen before the kind is overwritten: kind
    // 1 uses chip_0.png.
    if (gem->m_iType >= 1 && gem->m_iType <= 7)
      ShowFragments(gem->m_vHomePos, "fx_boom/chip_" + std::to_string(gem->m_iType - 1) + ".png");
    gem->RemovePicture();
    gem->removeChildByTag(kTreasureTag);
    gem->m_bBaoxiang = false;
    // Kind -1 is what DropGem and CreatGem look for when they fill a cell.
    gem->m_iType = -1;
    // A chained anchor can match; its chain goes with it rather than onto the gem refilled here.
    gem->SetChain(false);
  }
  RemoveGemState(gem);
}

void GameLogic::RemoveGemState(GemClass *gem) {
  // The points were stored in the gem when it matched, so the stage score rises only as the gem
  // goes.
  CountChange(gem->m_iScore);
}
