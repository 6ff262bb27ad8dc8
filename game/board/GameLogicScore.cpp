// The stage score, the point popups and bursts, and the spirit-energy gauge.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/scene/Label.h"
#include "game/board/GameLogic.h"
#include "game/stage/GameTimer.h"

namespace {

constexpr int kMaxScore = 99999999;
constexpr const char *kPointDigits = "UI/fonts/GetScore.png";
constexpr float kPointDigitWidth = 22.4f, kPointDigitHeight = 34;
constexpr float kReikiFull = 450;

// Rises 30 px over `rise` seconds, fades out and goes.
void floatAway(tv::Node *node, float rise) {
  node->runAction(tv::Sequence::create(
      {tv::MoveBy::create(rise, {0, 30}), tv::FadeOut::create(0.2f), tv::RemoveSelf::create()}));
}

} // namespace

void GameLogic::CountChange(int points) {
  m_iStageScore = static_cast<int>(std::min<int64_t>(int64_t(m_iStageScore) + points, kMaxScore));
  m_iShowScore = m_iStageScore;
}

void GameLogic::TaskFun(GemClass *) {
  // Goals are counted once the stage goals are played; until then a removal counts for none.
}

void GameLogic::ReikiIncrease(int amount) {
  if (!m_pReikiBar || !g_pGameTimer)
    return;
  if (g_pGameTimer->m_iRemain > 0)
    m_pReikiBar->setPositionY(m_pReikiBar->getPositionY() + 9.0f * static_cast<float>(amount));
  if (m_pReikiBar->getPositionY() >= kReikiFull && g_pGameTimer->m_iRemain > 0) {
    PlayEffect("sound/effect/SE_Whistle.mp3");
    g_pGameTimer->StartDoubleTimer(1);
    m_pReikiBar->setPositionY(1);
  }
}

void GameLogic::ShowPoints(int value, tv::Vec2 at, int maxDigits, float rise) {
  std::string digits = std::to_string(value);
  if (value < 0 || static_cast<int>(digits.size()) > maxDigits)
    return;
  float first = at.x - 10 * static_cast<float>(digits.size() - 1);
  for (size_t i = 0; i < digits.size(); ++i) {
    float d = static_cast<float>(digits[i] - '0');
    tv::Sprite *digit = tv::Sprite::create(
        kPointDigits, tv::Rect(kPointDigitWidth * d, 0, kPointDigitWidth, kPointDigitHeight));
    if (!digit)
      return;
    digit->setPosition(first + 20 * static_cast<float>(i), at.y);
    addChild(digit, 5);
    floatAway(digit, rise);
  }
}

void GameLogic::Burst(tv::Vec2 at, int zOrder) {
  // Without the effect's data the match simply goes without its bursts.
  if (!tv::ArmatureDataManager::shared().getArmatureData("fx_boom"))
    return;
  tv::Armature *boom = tv::Armature::create("fx_boom");
  boom->setPosition(at);
  boom->setRotation(static_cast<float>(10 * (1 + lrand48() % 36)));
  boom->getAnimation()->setMovementEventCallFunc(
      [](tv::Armature *armature, tv::MovementEventType type, const std::string &) {
        if (type == tv::MovementEventType::Complete)
          armature->removeFromParent();
      });
  addChild(boom, zOrder);
  boom->getAnimation()->play("boom1");
}

void GameLogic::DrawBoom(float start, float middle, float across, int orientation, ShowScore *s, int count) {
  for (int i = 0; i < count; ++i) {
    float along = start + static_cast<float>(kPitch * i);
    Burst(orientation == 0 ? tv::Vec2(along, across) : tv::Vec2(across, along), 4);
  }
  // The popup stands at the middle of the arm, whichever way the arm runs.
  if (orientation == 0)
    RayCallback(static_cast<int>(middle), static_cast<int>(across), s);
  else
    RayCallback(static_cast<int>(across), static_cast<int>(middle), s);
  PlayEffect("sound/effect/wall_crush.wav");
}

void GameLogic::RayCallback(int x, int y, ShowScore *s) {
  if (SScore && !SScore->m_lTypes.empty())
    SScore->m_lTypes.pop_front();
  int score = s->m_iValue >> 16;
  if (score < 1)
    return;
  tv::Vec2 at(static_cast<float>(x), static_cast<float>(y));
  ShowPoints(score, at, 4, 0.8f);

  float textHeight = tv::Label::create(std::to_string(score), "Stencil", 30)->getContentSize().height;
  auto badge = [&](const char *picture, const char *sound) {
    tv::Sprite *icon = tv::Sprite::create(picture);
    if (!icon)
      return;
    icon->setScale(0.5f);
    icon->setPosition(at.x, at.y + textHeight / 2 + icon->getContentSize().height / 2 - 25);
    addChild(icon, 5);
    floatAway(icon, 0.8f);
    PlayEffect(sound);
  };
  if (s->m_iNum > 4)
    badge("UI/Countdown/main_koncking_icon.png", "sound/effect/eGem.wav");
  static const char *const kBadges[][2] = {
      {"UI/Countdown/main_perfect_icon.png", "sound/effect/wall_perfect.wav"},
      {"UI/Countdown/main_cool_icon.png", "sound/effect/wall_cool.wav"},
      {"UI/Countdown/main_good_icon.png", "sound/effect/wall_good.wav"}};
  if (m_iRating >= 1 && m_iRating <= 3) {
    badge(kBadges[m_iRating - 1][0], kBadges[m_iRating - 1][1]);
    // The rating is spent on this badge.
    m_iMatchNum = 0;
    m_iRating = 0;
  }
}
