// Stones leave at the bottom row; two wooden blocks in a row or a column strike
// everything between them.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/anim/Animate.h"
#include "engine/res/TextureCache.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"

namespace {

// Seconds between marking the two blocks and the strike itself.
constexpr float kStrikeWait = 0.5f;

} // namespace

void GameLogic::RoadBlockDetection() {
  for (int col = 0; col < kSide; ++col) {
    GemClass *gem = GemAt(col, 0);
    // A stone still falling into the bottom row is left for a later call, once it has landed.
    if (gem->m_iType != 20 || gem->m_bMoving)
      continue;
    PlayEffectSound("sound/effect/SE_Roadblock.wav");
    // The gem is marked for the length of the removal only, so the node does not carry the mark
    // into its next use.
    gem->SetEliminate(true);
    gem->m_bStruck = true;
    DeleteRandomGem({0, col});
    gem->SetEliminate(false);
  }
}

void GameLogic::StonesDetection() {
  // A block that is still falling or already part of a strike does not pair up.
  auto idle = [](const GemClass *gem) { return gem->m_iType == 21 && !gem->m_bMoving && !gem->m_bEliminate; };
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      GemClass *b = GemAt(col, row);
      if (!idle(b))
        continue;
      // Searching only columns before b meets each pair once and puts a first, which gives
      // WoodStrike an ascending range. With blocks in columns 1, 4 and 6 of a row, 1 and 4 strike
      // each other; 6 then finds no idle partner and stays.
      for (int c = 0; c < col && idle(b); ++c)
        if (GemClass *a = GemAt(c, row); idle(a))
          WoodStrike(a, b, false);
      for (int r = 0; r < row && idle(b); ++r)
        if (GemClass *a = GemAt(col, r); idle(a))
          WoodStrike(a, b, true);
    }
  }
}

void GameLogic::HurtInStrike(GemClass *gem) {
  const int kind = gem->m_iType;
  // Kinds 25 and 27 take a hit and stay on the board, while the other enemies only make their
  // sound here and are removed by WoodStrike.
  if (kind == 25 || kind == 27)
    HitEnemy(gem);
  else if (kind == 23 || kind == 24 || kind == 26)
    // Counted for its goal when the strike removes it.
    PlayEffectSound(kind == 23 ? "sound/effect/SE_Badwoman.wav" : "sound/effect/SE_Badman.wav");
}

void GameLogic::WoodStrike(GemClass *a, GemClass *b, bool column) {
  // Held false while a row strike is under way; StrikeLightning sets it again at the end of its
  // flash.
  m_bWeaponReady = false;
  // Marked, the blocks are struck once: the board waits for the strike instead of scheduling it every frame.
  a->SetEliminate(true);
  b->SetEliminate(true);
  const int from = column ? a->m_iRow : a->m_iCol, to = column ? b->m_iRow : b->m_iCol;
  const tv::Vec2 middle = (a->m_vHomePos + b->m_vHomePos) * 0.5f;
  // Both ends count, since the blocks are struck too: columns 1 to 4 make 4 cells.
  const int cells = to - from + 1;
  for (int i = from; i <= to; ++i) {
    GemClass *gem = column ? GemAt(a->m_iCol, i) : GemAt(i, a->m_iRow);
    // A column strike hurts its enemies at once; a row strike does so after the wait, together
    // with the lightning.
    if (column)
      HurtInStrike(gem);
    if (!gem->m_pGemSprite)
      continue;
    // Every struck cell runs its own delayed action, but the sound and the flash belong to the
    // whole strike, so only the first cell starts them.
    const bool first = i == from;
    gem->m_pGemSprite->runAction(tv::Sequence::create(
        {tv::DelayTime::create(kStrikeWait), tv::CallFunc::create([this, gem, column, first, middle, cells] {
           if (first) {
             PlayEffectSound("sound/effect/SE_flash.wav");
             StrikeLightning(middle, cells, column);
           }
           if (!column)
             HurtInStrike(gem);
           // The kind is read when the action fires, not when it is scheduled, because the cell
           // may have changed during the wait or by the hit just above. Stones and enemies that
           // take hits survive the strike.
           const int kind = gem->m_iType;
           if (kind == 20 || kind == 25 || kind == 27)
             return;
           Burst(gem->m_vHomePos, 1000);
           // Set before the removal so that DeleteRandomGem works on a gem already known as
           // struck.
           gem->m_bStruck = true;
           DeleteRandomGem({gem->m_iRow, gem->m_iCol});
         })}));
  }
  if (column)
    m_bWeaponReady = true;
}

void GameLogic::StrikeLightning(tv::Vec2 at, int cells, bool column) {
  std::vector<tv::SpriteFrame *> frames;
  for (int i = 1; i <= 4; ++i)
    if (tv::Texture2D *texture =
            tv::TextureCache::shared().addImage("shandian/" + std::to_string(i) + ".png"))
      frames.push_back(tv::SpriteFrame::createWithTexture(texture));
  // Without pictures there is no animation to set the flag at its end, so it is set here;
  // otherwise it would stay false after a row strike.
  if (frames.empty()) {
    m_bWeaponReady = true;
    return;
  }
  tv::Sprite *flash = tv::Sprite::createWithSpriteFrame(frames.front());
  flash->setPosition(at);
  // Stretched to the strike: 0.606 up to two cells, 0.303 a cell beyond.
  flash->setScaleX(0.303f * static_cast<float>(std::max(cells, 2)));
  if (column)
    flash->setRotation(90);
  addChild(flash, 10);
  // Four frames of 0.075 s give a flash of 0.3 s, after which the flag is set and the sprite
  // removes itself.
  flash->runAction(tv::Sequence::create(
      {tv::Animate::create(tv::Animation::createWithSpriteFrames(frames, 0.075f)),
       tv::CallFunc::create([this] { m_bWeaponReady = true; }), tv::RemoveSelf::create()}));
}
