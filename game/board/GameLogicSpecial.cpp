// The special gems: four-stars explode when touched and set off the four-stars
// next to them, one per frame; five-stars fire when swapped onto a neighbour.
// Every effect clears its cells through DeleteRandomGem.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/board/Broken.h"
#include "game/board/DecorationRandom.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"
#include "game/common/SoundSwitches.h"

namespace {

constexpr int kShakeTag = 0x5ae;
constexpr int kStrikeTag = 0x5a1; // a removal waiting on a gem's picture
constexpr float kStrikeDelay = 0.3f;
constexpr float kFragmentSeconds = 2;
constexpr int kFragmentZ = 6; // above the gems
const char *const kSerialBombingKey = "SerialBombing";

// Jitters its target around where it stood when it started; the start position is
// restored at the end. A new shake replaces a running one (same tag), so shakes never drift.
class BoardShake : public tv::ActionInterval {
public:
  static BoardShake *create(float duration, float amplitude) {
    return tv::createAutoreleased<BoardShake>(duration, amplitude);
  }
  BoardShake(float duration, float amplitude) : ActionInterval(duration), amplitude_(amplitude) {}
  BoardShake *clone() const override { return create(getDuration(), amplitude_); }
  void startWithTarget(tv::Node *target) override {
    ActionInterval::startWithTarget(target);
    // The rest position is taken when the shake starts, not when it is built, because stop() puts
    // the target back exactly there.
    start_ = target->getPosition();
  }
  void update(float t) override {
    // Two unrelated frequencies give a shake that does not look like a circle.
    float s = t * getDuration();
    // t runs from 0 to 1, so s is the time elapsed in seconds and a longer shake is no slower.
    // Each axis strays at most amplitude_ from start_.
    getTarget()->setPosition(start_.x + amplitude_ * std::sin(s * 97.0f),
                             start_.y + amplitude_ * std::sin(s * 71.0f + 1.3f));
  }
  void stop() override {
    getTarget()->setPosition(start_);
    ActionInterval::stop();
  }

private:
  float amplitude_;
  tv::Vec2 start_;
};

} // namespace

void GameLogic::ShakeBoard(float seconds, float amplitude) {
  // The running shake must go before the new one starts, since two at once would both write the
  // layer's position and the later one would take a jittered point as its rest position.
  stopActionByTag(kShakeTag);
  BoardShake *shake = BoardShake::create(seconds, amplitude);
  shake->setTag(kShakeTag);
  runAction(shake);
}

void GameLogic::DeleteRandomGem(GemPostion pos, bool) {
  GemClass *gem = GemAt(pos.col, pos.row);
  if (!gem || gem->m_iType == -1)
    return;
  TaskFun(gem);
  Notify(&StageListener::GoalCounted);
  ShowPoints(gem->m_iScore, gem->getPosition(), 3, 0.5f);
  if (gem->m_bChain) {
    // Only the chain goes: the gem keeps its colour and its whole picture, whatever the
    // effect had begun to shrink or hide.
    gem->SetChain(false);
    ShowFragments(gem->m_vHomePos, "UI/main/broken/chain.png");
    if (gem->m_pGemSprite) {
      gem->m_pGemSprite->setScale(1);
      gem->m_pGemSprite->setVisible(true);
    }
  } else {
    tv::debug("++++++++++++++++++++ pos1.col:%d,pos1.row:%d", pos.col, pos.row);
    if (gem->m_iType == 21)
      ShowFragments(gem->m_vHomePos, "UI/main/broken/wood.png");
    gem->RemovePicture();
    gem->removeChildByTag(kTreasureTag);
    gem->m_bBaoxiang = false;
    gem->m_iType = -1;
    gem->SetEliminate(false);
    gem->m_bFourVisited = false;
    gem->m_bStruck = false;
  }
  CountChange(gem->m_iScore);
}

void GameLogic::ShowFragments(tv::Vec2 at, const std::string &picture) {
  // Each piece flies off its own way and falls; Broken removes it when it has fallen.
  static const struct {
    float dx, dy;
    int mode;
  } kPieces[] = {{-1.5f, 4, 0}, {1.2f, 5, 0}, {-0.6f, 2, 1}, {0.8f, 3, 1}};
  for (const auto &piece : kPieces) {
    tv::Sprite *fragment = tv::Sprite::create(picture);
    Broken *fall = fragment ? Broken::create(kFragmentSeconds, piece.dx, piece.dy, piece.mode) : nullptr;
    if (!fall)
      return;
    fragment->setPosition(at);
    fragment->setRotation(static_cast<float>(DecorationRandom() % 90));
    addChild(fragment, kFragmentZ, kFragmentTag);
    fragment->runAction(fall);
  }
}

void GameLogic::DrawBoom(float x, float y, ShowScore *s) {
  Burst({x, y}, 1000);
  if (s)
    RayCallback(static_cast<int>(x), static_cast<int>(y), s);
}

void GameLogic::LightningBolt(tv::Vec2 from, tv::Vec2 to) {
  tv::Sprite *bolt = tv::Sprite::create("UI/main/pr03/22d.png");
  if (!bolt)
    return;
  float distance = from.distance(to);
  // acos yields only 0 to 180 degrees, so the comparison of heights below picks the half. A target
  // straight below gives 90, one straight above gives 360 - 90 = 270. Equal points would divide by
  // zero, hence the test on distance.
  float theta = distance > 0 ? std::acos((to.x - from.x) / distance) * 180 / 3.1415925f : 0;
  bolt->setPosition(from);
  bolt->setRotation(from.y > to.y ? theta : 360 - theta);
  addChild(bolt, 5);
  bolt->runAction(tv::Sequence::create({tv::MoveTo::create(0.5f, to), tv::RemoveSelf::create()}));
}

void GameLogic::StrikeFromFiveStar(GemClass *gem, tv::Vec2 from) {
  if (!gem->m_pGemSprite)
    return;
  LightningBolt(from, gem->m_vHomePos);
  DrawBoom(gem->m_vHomePos.x, gem->m_vHomePos.y, SScore);
  // Run on the picture: if something else clears the cell first, the strike goes with the picture.
  // A chained gem does not shrink: the strike takes only its chain.
  tv::FiniteTimeAction *wait = gem->m_bChain
                                   ? static_cast<tv::FiniteTimeAction *>(tv::DelayTime::create(kStrikeDelay))
                                   : tv::ScaleTo::create(kStrikeDelay, 0.01f);
  tv::Action *strike = tv::Sequence::create({wait, tv::CallFunc::create([this, gem] {
                                               gem->m_bStruck = true;
                                               DeleteRandomGem({gem->m_iRow, gem->m_iCol});
                                             })});
  strike->setTag(kStrikeTag);
  gem->m_pGemSprite->runAction(strike);
}

bool GameLogic::IsAtRest() const {
  // A board with no gem moving can still be unsettled: the fall may be paused or four-stars may be
  // waiting in the queue. The test below adds empty cells and pictures that carry a pending
  // strike, which lasts 0.3 seconds after a five-star fires.
  if (!IsMoveEliminate() || isGemDownPuase || !m_lFourQueue.empty())
    return false;
  return std::none_of(std::begin(m_pGemArray), std::end(m_pGemArray), [](const GemClass *gem) {
    return !gem || gem->m_iType == -1 || (gem->m_pGemSprite && gem->m_pGemSprite->getActionByTag(kStrikeTag));
  });
}

// --- four-stars

void GameLogic::FindFourstart(int col, int row) {
  m_lFourQueue.push_back({col, row});
  GemAt(col, row)->m_bFourVisited = true;
  const int neighbours[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
  for (auto [c, r] : neighbours) {
    GemClass *gem = GemAt(c, r);
    if (!gem || rules::IsProtected(gem->m_iType))
      continue;
    if (gem->m_iType == 13 && !gem->m_bFourVisited)
      FindFourstart(c, r);
    else if (gem->m_iType == 15)
      FourToFiveBoom(c, r);
  }
}

void GameLogic::SerialBombing(float) {
  if (m_lFourQueue.empty())
    return;
  GemPostion2 next = m_lFourQueue.front();
  // The star leaves the queue before its blast, so SerialBombingCallback sees only the stars still
  // waiting when it decides whether to go on.
  m_lFourQueue.pop_front();
  GemFourBomb(next.col, next.row);
  SerialBombingCallback(nullptr, GemAt(next.col, next.row));
}

// Runs half a second after the last queued star has gone off and lets the gems fall again.
void GameLogic::SerialBombingStop(float) {
  isGemDownPuase = false;
  // A chained four-star only lost its chain; it can be set off again.
  for (GemClass *gem : m_pGemArray)
    if (gem)
      gem->m_bFourVisited = false;
}

void GameLogic::GemFourBomb(int col, int row, GemPostion *) {
  GemClass *star = GemAt(col, row);
  if (!star)
    return;
  star->m_iScore = 100;
  const tv::Vec2 at = star->m_vHomePos;
  DrawBoom(at.x, at.y, SScore);
  PlayEffectSound("sound/effect/SE_Four.wav");

  // Two rays in each direction; rotation 90 points up, 0 right, -90 down, 180 left.
  static const struct {
    const char *picture;
    float scaleX;
  } kRays[] = {{"UI/main/pr02/21b.png", 0.5f}, {"UI/main/pr02/21a.png", 1.0f}};
  for (const auto &kind : kRays) {
    for (float angle : {90.0f, 0.0f, -90.0f, 180.0f}) {
      tv::Sprite *ray = tv::Sprite::create(kind.picture);
      if (!ray)
        break;
      ray->setScaleX(kind.scaleX);
      ray->setPosition(at);
      ray->setRotation(angle);
      ray->setOpacity(0);
      float radians = angle * 3.1415925f / 180;
      addChild(ray, 5);
      ray->runAction(
          tv::Sequence::create({tv::FadeIn::create(0.35f),
                                tv::MoveBy::create(0.2f, {70 * std::cos(radians), 70 * std::sin(radians)}),
                                tv::FadeOut::create(0.35f), tv::RemoveSelf::create()}));
    }
  }

  const int neighbours[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
  for (auto [c, r] : neighbours) {
    GemClass *gem = GemAt(c, r);
    if (!gem || rules::IsProtected(gem->m_iType))
      continue;
    if (!gem->m_pGemSprite)
      break;
    // A chained neighbour loses only its chain (in BombExplosion2), so its picture stays whole.
    if (!gem->m_bChain)
      gem->m_pGemSprite->runAction(tv::ScaleTo::create(0.3f, 0.01f));
    DrawBoom(gem->m_vHomePos.x, gem->m_vHomePos.y, SScore);
  }
}

void GameLogic::SerialBombingCallback(tv::Node *, GemClass *gem) {
  if (!gem || rules::IsProtected(gem->m_iType))
    return;
  GemBombAnimation(gem->m_iRow, gem->m_iCol, 1, 1);
  unschedule(kSerialBombingKey);
  if (!m_lFourQueue.empty())
    schedule([this](float dt) { SerialBombing(dt); }, kSerialBombingKey);
  else
    scheduleOnce([this](float dt) { SerialBombingStop(dt); }, 0.5f, "SerialBombingStop");
}

void GameLogic::GemBombAnimation(int row, int col, int, int shake) {
  const int area[5][2] = {{col, row}, {col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
  for (auto [c, r] : area) {
    GemClass *gem = GemAt(c, r);
    if (gem && gem->m_pGemSprite && gem->m_iType != 0 && !rules::IsProtected(gem->m_iType) && !gem->m_bChain)
      gem->m_pGemSprite->setVisible(false);
  }
  GemBombCallback(nullptr, GemAt(col, row));
  ShakeBoard(0.5f, shake == 2 ? 5.0f : 2.5f);
}

void GameLogic::GemBombCallback(tv::Node *, GemClass *gem) {
  if (gem)
    BombExplosion2(1, gem->m_iCol, gem->m_iRow);
}

void GameLogic::BombExplosion2(int, int col, int row) {
  const int area[5][2] = {{col, row}, {col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
  for (auto [c, r] : area) {
    GemClass *gem = GemAt(c, r);
    if (!gem || rules::IsProtected(gem->m_iType))
      continue;
    gem->m_iScore = 200;
    gem->m_bStruck = true;
    DeleteRandomGem({r, c});
  }
}

// --- five-stars

void GameLogic::FourToFiveBoom(int col, int row) {
  GemClass *star = GemAt(col, row);
  if (!star || star->m_iType != 15)
    return;
  ReseedRandom();
  // Colours are numbered from 1: with m_iColorNum at 5 the remainder is 0 to 4 and the colour 1 to
  // 5.
  const int colour = static_cast<int>(lrand48() % m_iColorNum) + 1;
  const tv::Vec2 from = star->m_vHomePos;
  star->m_bStruck = true;
  DeleteRandomGem({row, col});
  for (GemClass *gem : m_pGemArray)
    if (gem && gem->m_iType == colour)
      StrikeFromFiveStar(gem, from);
}

void GameLogic::FiveStarSwap(GemClass *star) {
  const tv::Vec2 from = star->m_vHomePos;
  if (star->m_pGemSprite) {
    tv::Action *removal =
        tv::Sequence::create({tv::DelayTime::create(kStrikeDelay), tv::CallFunc::create([this, star] {
                                tv::debug("<<<<<<<<<<<<<<<<<<");
                                star->m_bStruck = true;
                                DeleteRandomGem({star->m_iRow, star->m_iCol});
                              })});
    removal->setTag(kStrikeTag);
    star->m_pGemSprite->runAction(removal);
  }
  PlayEffectSound("sound/effect/SE_Fiveclear.wav");

  const int target = m_iFiveStarColor;
  if (target == -1 || target == 0 || rules::IsProtected(target))
    return;
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      GemClass *gem = GemAt(col, row);
      if (gem->m_iType != target)
        continue;
      if (target == 13) {
        // Four-stars at the four corners of the inner square and at the centre.
        ShakeBoard(0.5f, 5);
        for (auto [c, r] : rules::kFourStarCells) {
          GemClass *cell = GemAt(c, r);
          // A hole keeps its place; everything else with a picture turns.
          if (!cell->m_pGemSprite || cell->m_iType == 0)
            continue;
          // A wooden block waiting for its strike loses the strike with its picture, so its mark goes too.
          if (cell->m_iType == 21)
            cell->SetEliminate(false);
          SetGemKind(cell, 13);
          RemoveGemState(cell);
          LightningBolt(from, cell->m_vHomePos);
        }
      } else if (target == 15) {
        // Two five-stars clear the whole board.
        ShakeBoard(1, 5);
        PlayArmature(this, "fx_main_statistics", "fx_main_statistics", from, 100);
        PlayEffectSound("sound/effect/SE_Allclear.wav");
        for (GemClass *cell : m_pGemArray) {
          if (cell->m_iType == 25 || cell->m_iType == 27) {
            HitEnemy(cell);
          } else {
            cell->m_bStruck = true;
            if (cell->m_iType == 23 || cell->m_iType == 24 || cell->m_iType == 26)
              PlayEffectSound(cell->m_iType == 23 ? "sound/effect/SE_Badwoman.wav"
                                                  : "sound/effect/SE_Badman.wav");
            DeleteRandomGem({cell->m_iRow, cell->m_iCol});
          }
        }
        isGemDownPuase = true;
        scheduleOnce([this](float dt) { recoverPause(dt); }, 0.1f, "recoverPause");
      } else {
        ShakeBoard(1, 5);
        StrikeFromFiveStar(gem, from);
      }
    }
  }
}

void GameLogic::recoverPause(float) {
  isGemDownPuase = false;
}
