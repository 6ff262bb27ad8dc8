// Enemies: how they take the hits of removals next to them and of effects.
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"
#include "game/common/SoundSwitches.h"

namespace {

constexpr int kBareTag = 10;   // the enemy's bare picture, under its armour
constexpr int kArmourTag = 11; // the kind-25 enemy's outer armour
constexpr int kMaxJumpers = 3; // the kind-23 enemies that jump at once
// Target draws for one jumping enemy before it stays where it is: with any fitting cell on
// the board, missing it this often is practically impossible.
constexpr int kMaxJumpDraws = 1000;

} // namespace

void GameLogic::HitEnemy(GemClass *gem) {
  const int kind = gem->m_iType;
  const rules::EnemyHit hit = rules::HitOn(kind, gem->m_iEnemyLife, gem->m_iEnemyShield);
  if (hit == rules::EnemyHit::None || !gem->m_pGemSprite)
    return;
  tv::Sprite *picture = gem->m_pGemSprite.get();
  PlayEffectSound("sound/effect/SE_Badman.wav");
  auto crack = [&](const char *effect) {
    tv::Size size = picture->getContentSize();
    if (tv::Armature *armature = PlayArmature(picture, effect, effect, {size.width / 2, size.height / 2}, 1))
      armature->setScale(0.1f);
  };
  if (hit == rules::EnemyHit::Armour) {
    picture->removeChildByTag(kArmourTag);
    crack("fx_main_pr19");
    if (tv::Node *bare = picture->getChildByTag(kBareTag))
      bare->setVisible(true);
    gem->m_iEnemyLife = 1;
    return;
  }
  if (hit == rules::EnemyHit::Crack) {
    crack("fx_main_pr20");
    (kind == rules::kArmouredEnemy ? gem->m_iEnemyLife : gem->m_iEnemyShield) = 0;
    return;
  }
  // Destroyed: counted for its goal by the removal.
  picture->removeAllChildren();
  gem->m_bStruck = true;
  DeleteRandomGem({gem->m_iRow, gem->m_iCol});
}

void GameLogic::SetEnemyState(tv::Node *node, int kind, const char *picture) {
  GemClass *gem = static_cast<GemClass *>(node);
  ++cg_count;
  const int col = gem->m_iCol, row = gem->m_iRow;
  for (GemClass *neighbour :
       {GemAt(col - 1, row), GemAt(col + 1, row), GemAt(col, row - 1), GemAt(col, row + 1)}) {
    if (!neighbour || neighbour->m_iType != kind || !neighbour->m_pGemSprite)
      continue;
    neighbour->m_pGemSprite->setSpriteFrame(picture);
    neighbour->m_pGemSprite->removeAllChildren();
    PlayEffectSound("sound/effect/SE_Badwoman.wav");
    neighbour->m_bStruck = true;
    DeleteRandomGem({neighbour->m_iRow, neighbour->m_iCol});
  }
  tv::debug("cg_num:%d,<= cg_count%d", cg_num, cg_count);
  if (cg_num <= cg_count)
    EnemyJump();
}

void GameLogic::EnemyJump() {
  m_ppx = m_ppy = m_ppx2 = m_ppy2 = m_ppx3 = m_ppy3 = -1;
  int *targets[kMaxJumpers][2] = {{&m_ppx, &m_ppy}, {&m_ppx2, &m_ppy2}, {&m_ppx3, &m_ppy3}};
  m_gp.clear();
  auto fits = [](const GemClass *cell) {
    return cell->m_pGemSprite && !cell->m_bStruck && !cell->m_bMoving && !cell->m_bEliminate &&
           rules::JumpLandsOn(cell->m_iType);
  };
  int found = 0;
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      if (GemAt(col, row)->m_iType != 23)
        continue;
      // A fourth enemy and beyond stay where they are: three targets are all the jump has.
      if (found == kMaxJumpers)
        continue;
      int tc = -1, tr = -1;
      for (int draw = 0; draw < kMaxJumpDraws; ++draw) {
        ReseedRandom();
        int c = static_cast<int>(lrand48() % kSide);
        ReseedRandom();
        int r = static_cast<int>(lrand48() % kSide);
        bool apart = true;
        for (int k = 0; k < found; ++k)
          apart = apart && c != *targets[k][0] && r != *targets[k][1];
        if (apart && fits(GemAt(c, r))) {
          tc = c, tr = r;
          break;
        }
      }
      // No cell fits (a crowded board): this enemy stays too.
      if (tc < 0)
        continue;
      *targets[found][0] = tc;
      *targets[found][1] = tr;
      static const char *const kLogs[kMaxJumpers] = {"m_ppx:%d,m_ppy:%d", "m_ppx2:%d,m_ppy2:%d",
                                                     "m_ppx3:%d,m_ppy3:%d"};
      tv::debug(kLogs[found], tc, tr);
      m_gp.push_back({row, col});
      ++found;
    }
  }
  // The enemies leave their cells (a jump, not a defeat: nothing is counted or booked).
  for (auto it = m_gp.rbegin(); it != m_gp.rend(); ++it) {
    GemClass *gem = GemAt(it->col, it->row);
    gem->RemovePicture();
    gem->m_iType = -1;
    gem->m_bHighlight = false;
    gem->m_bSelected = 0;
    gem->SetEliminate(false);
    gem->m_bMoving = false;
    gem->m_iScore = 100;
    gem->m_bFourVisited = false;
    gem->m_bStruck = false;
  }
  static const char *const kLanded[kMaxJumpers] = {"***m_ppx:%d,m_ppy:%d", "***m_ppx2:%d,m_ppy2:%d",
                                                   "***m_ppx3:%d,m_ppy3:%d"};
  for (int k = 0; k < static_cast<int>(m_gp.size()); ++k) {
    GemClass *target = GemAt(*targets[k][0], *targets[k][1]);
    SetGemKind(target, 23);
    tv::debug(kLanded[k], *targets[k][0], *targets[k][1]);
  }
  cg_count = 0;
  cg_num = 0;
}
