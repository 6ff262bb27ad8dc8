// Enemies: how they take the hits of removals next to them and of effects.
#include "game/board/GameLogic.h"

namespace {

constexpr int kBareTag = 10;   // the enemy's bare picture, under its armour
constexpr int kArmourTag = 11; // the kind-25 enemy's outer armour

} // namespace

void GameLogic::HitEnemy(GemClass *gem) {
  const int kind = gem->m_iType;
  if (kind < 24 || kind > 27 || !gem->m_pGemSprite)
    return;
  tv::Sprite *picture = gem->m_pGemSprite.get();
  PlayEffect("sound/effect/SE_Badman.wav");
  auto crack = [&](const char *effect) {
    tv::Size size = picture->getContentSize();
    if (tv::Armature *armature = PlayArmature(picture, effect, effect, {size.width / 2, size.height / 2}, 1))
      armature->setScale(0.1f);
  };
  if (kind == 25 && gem->m_iEnemyLife == 2) {
    picture->removeChildByTag(kArmourTag);
    crack("fx_main_pr19");
    if (tv::Node *bare = picture->getChildByTag(kBareTag))
      bare->setVisible(true);
    gem->m_iEnemyLife = 1;
    return;
  }
  if ((kind == 25 && gem->m_iEnemyLife == 1) || (kind == 27 && gem->m_iEnemyShield == 1)) {
    crack("fx_main_pr20");
    (kind == 25 ? gem->m_iEnemyLife : gem->m_iEnemyShield) = 0;
    return;
  }
  // Destroyed: counted for its goal by the removal.
  picture->removeAllChildren();
  gem->m_bStruck = true;
  DeleteRandomGem({gem->m_iRow, gem->m_iCol});
}
