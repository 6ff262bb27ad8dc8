// Weapon fire: the character's pistol or submachine gun shot at the board.
#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"

namespace {

constexpr float kShrinkTime = 0.3f, kShrunk = 0.01f;
constexpr int kBoomZ = 1000;

} // namespace

// The result serves SetUpWeapon twice, as the power and as the factor on the loaded shots: weapon
// 3 with 2 shots loaded gets power 3 and charge 6.
int GameLogic::WeaponMultiplier(int weapon) {
  switch (weapon) {
  case 2:
  case 6:
    return 2;
  case 3:
    return 3;
  case 4:
    return 4;
  default:
    return 1;
  }
}

// Asked twice: WeaponTouch refuses a tap on such a gem, while a sweep skips it and still hits the
// cells beyond.
bool GameLogic::IsWeaponProof(int kind) {
  return kind == rules::kFourStar || kind == rules::kFiveStar || rules::IsProtected(kind);
}

// An id outside 1 to 7 becomes 0 and leaves power and charge as they were.
void GameLogic::SetUpWeapon(int weapon, int loadedShots) {
  m_iWeaponID = weapon;
  if (m_iWeaponID < 1 || m_iWeaponID > 7) {
    m_iWeaponID = 0;
    return;
  }
  m_iWeaponPower = WeaponMultiplier(m_iWeaponID);
  m_iWeaponCharge = loadedShots * m_iWeaponPower;
}

// Takes effect only once the power has run down to 0; power still left is kept.
void GameLogic::ArmWeapon(int power) {
  if (m_iWeaponPower == 0)
    m_iWeaponPower = power;
}

// Returns whether the weapon used up the tap. False means no shot was possible here: not aiming,
// not ready, no charge, or no gem with a picture.
bool GameLogic::WeaponTouch(int col, int row) {
  GemClass *gem = GemAt(col, row);
  if (!m_bAiming || !gem || !gem->m_pGemSprite || !m_bWeaponReady || m_iWeaponCharge < 1)
    return false;
  // The shot waits for a still board, and the tap is taken by the weapon either way.
  if (!IsMoveEliminate())
    return true;
  --m_iWeaponCharge;
  m_bWeaponReady = false;
  // A refused shot costs nothing: the charge and readiness taken above are given back, and
  // WeaponFired is not sent.
  if (IsWeaponProof(gem->m_iType)) {
    ++m_iWeaponCharge;
    m_bWeaponReady = true;
    PlayEffectSound("sound/effect/SE_Invalid.mp3");
  } else {
    WeaponGemClick(col, row);
  }
  return true;
}

void GameLogic::WeaponGemClick(int col, int row) {
  GemClass *target = GemAt(col, row);
  if (!target)
    return;
  // Ids 5 and up spend their power before WeaponFired goes out, the pistols after their shot, so a
  // listener reading the power sees different stages.
  bool gun = m_iWeaponID >= 5;
  if (gun)
    --m_iWeaponPower;
  // One record serves the whole shot, so in a sweep each cell is reported with the kind of the
  // tapped gem, not its own.
  ShowScore record;
  record.m_iType = target->m_iType;
  record.m_iNum = 1;

  Notify(&StageListener::WeaponFired, gun);
  // Cleared after the notification, so readiness set by a listener during that call does not last.
  m_bWeaponReady = false;

  if (!gun) {
    static const char *const kPistol[] = {
        "sound/effect/SE_Pistolshoot.mp3", "sound/effect/SE_Pistolshoot2.wav",
        "sound/effect/SE_Pistolshoot3.wav", "sound/effect/SE_Pistolshoot3.wav"};
    // Ids here are at most 4; id 0 is raised to 1, which keeps the index within 0 to 3.
    PlayEffectSound(kPistol[std::max(m_iWeaponID, 1) - 1]);
    ShootCell(target, record);
    --m_iWeaponPower;
    return;
  }
  PlayEffectSound(m_iWeaponID == 5   ? "sound/effect/SE_SubmachineGun1.wav"
                  : m_iWeaponID == 6 ? "sound/effect/SE_SubmachineGun2.wav"
                                     : "sound/effect/SE_SubmachineGun3.wav");
  // Weapons 5 and 6 sweep the row left to right, weapon 7 the column bottom up.
  for (int i = 0; i < kSide; ++i) {
    GemClass *cell = m_iWeaponID == 7 ? GemAt(col, i) : GemAt(i, row);
    if (cell && cell->m_iType != -1 && !IsWeaponProof(cell->m_iType))
      ShootCell(cell, record);
  }
}

// The effects come before the removal, because DeleteRandomGem drops the picture of an unchained
// gem and sets its kind to -1.
void GameLogic::ShootCell(GemClass *cell, ShowScore &record) {
  tv::Vec2 at = cell->m_vHomePos;
  int kind = cell->m_iType;
  // A chained gem keeps its picture (the shot takes only the chain); any other leaves a
  // shrinking copy of it behind, since the cell itself is emptied at once.
  if (cell->m_pGemSprite && !cell->m_bChain) {
    if (tv::Sprite *ghost = tv::Sprite::createWithSpriteFrame(cell->m_pGemSprite->getSpriteFrame())) {
      ghost->setPosition(at);
      addChild(ghost, 2);
      ghost->runAction(
          tv::Sequence::create({tv::ScaleTo::create(kShrinkTime, kShrunk), tv::RemoveSelf::create()}));
    }
  }
  if (kind < 8)
    ClickBoom(at.x, at.y, &record, kind);
  else
    DrawBoom(at.x, at.x, at.y, 0, &record, 1);
  // Set before the call: DeleteRandomGem clears it again on a cell it empties, so it stays set
  // only on a gem that lost just its chain.
  cell->m_bStruck = true;
  DeleteRandomGem({cell->m_iRow, cell->m_iCol});
}

// If the animation data cannot be loaded the splinters are left out, but RayCallback still
// receives the record.
void GameLogic::ClickBoom(float x, float y, ShowScore *s, int kind) {
  tv::ArmatureDataManager &data = tv::ArmatureDataManager::shared();
  if (data.getArmatureData("chip") || data.addArmatureFileInfo("fx_boom/fx_boom.json")) {
    if (tv::Armature *chip = tv::Armature::create("chip")) {
      chip->setScaleX(-1); // the splinters fly the other way
      chip->getAnimation()->setSpeedScale(0.8f);
      chip->getAnimation()->setMovementEventCallFunc(
          [](tv::Armature *armature, tv::MovementEventType type, const std::string &) {
            if (type == tv::MovementEventType::Complete)
              armature->removeFromParent();
          });
      // Kinds 1 to 7 play fx_a0 to fx_a6, so kind 3 plays fx_a2; any other kind plays boom1.
      chip->getAnimation()->play(kind >= 1 && kind <= 7 ? "fx_a" + std::to_string(kind - 1) : "boom1", 0);
      chip->setPosition(x, y);
      addChild(chip, kBoomZ);
    }
  }
  RayCallback(static_cast<int>(x), static_cast<int>(y), s);
}
