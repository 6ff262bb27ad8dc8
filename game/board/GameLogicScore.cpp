// The stage score, the point popups and bursts, and the spirit-energy gauge.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"

namespace {

constexpr const char *kPointDigits = "UI/fonts/GetScore.png";
// Size of one digit in the picture, where the ten digits stand side by side; digit 3 starts at
// 67.2.
constexpr float kPointDigitWidth = 22.4f, kPointDigitHeight = 34;
constexpr float kPopupRise = 30;         // how far a point popup rises before it fades
constexpr int kMostMergedPoints = 99999; // popups that join show at most five digits
constexpr int kBadgeTag = 0x9d2;         // a rating or "amazing" badge rising over a popup

// Where a popup of `value` centred at `at` stands and rises through.
tv::Rect popupWay(int value, tv::Vec2 at) {
  // Digits stand 20 apart, closer than they are wide. For 150 that is 20 * 2 + 22.4 = 62.4 across,
  // and the height of 34 + 30 covers the whole rise, so two popups can be compared by their paths
  // and not just by where they are now.
  float width = 20 * static_cast<float>(std::to_string(value).size() - 1) + kPointDigitWidth;
  return {at.x - width / 2, at.y - kPointDigitHeight / 2, width, kPointDigitHeight + kPopupRise};
}
// Height of the bar at which the gauge counts as full. From its reset position of 1, at 9 per
// unit, it takes 50 units: 49 reach 442, 50 reach 451.
constexpr float kReikiFull = 450;
constexpr int kFullGaugeTag = 219; // the full gauge blinking out as the double period starts

// Rises 30 px over `rise` seconds, fades out and goes.
void floatAway(tv::Node *node, float rise) {
  // Leaving the parent at the end is also the signal ShowPoints uses to drop a finished popup from
  // its list.
  node->runAction(tv::Sequence::create(
      {tv::MoveBy::create(rise, {0, kPopupRise}), tv::FadeOut::create(0.2f), tv::RemoveSelf::create()}));
}

} // namespace

// The real score changes at once, while the displayed number only receives a new target that
// ShowIntegral counts towards.
void GameLogic::CountChange(int points) {
  m_iStageScore = rules::AddPoints(m_iStageScore, points);
  m_iShowScore = m_iStageScore;
  const CHECKPOINTMESSAGE &stage = gCurrentcheckpoint;
  const int three = stage.iThreeStarScore;
  // A stage without a three-star score leaves the bar alone, which also avoids a division by zero.
  // At 3000 of 12000 points the bar stands at 25 percent.
  if (auto *bar = dynamic_cast<tv::ui::LoadingBar *>(TaskPanelWidget("up_ProgressBar")); bar && three > 0)
    bar->setPercent(static_cast<float>(m_iStageScore) / static_cast<float>(three) * 100);
  Notify(&StageListener::ScoreChanged, m_iStageScore);
  // Stars light up during play only in timed stages; step stages stop here.
  if (stage.iTime == 0)
    return;
  const bool shown[3] = {m_bStar1Shown, m_bStar2Shown, m_bStar3Shown};
  // StarsFor gives the number of stars reached, so two stars look at entry 1. ShowStar sets the
  // flag, which keeps later points from playing the same star again.
  if (const int stars = rules::StarsFor(stage, m_iStageScore); stars > 0 && !shown[stars - 1])
    ShowStar(stars);
}

// Looks down level by level and gives null as soon as one is missing, so callers need just one
// test.
tv::ui::Widget *GameLogic::TaskPanelWidget(const char *name) const {
  tv::ui::Widget *game = m_pPanelRoot ? tv::ui::seekWidgetByName(m_pPanelRoot, "game_Panel") : nullptr;
  tv::ui::Widget *task = game ? tv::ui::seekWidgetByName(game, "task_Panel") : nullptr;
  return task ? tv::ui::seekWidgetByName(task, name) : nullptr;
}

void GameLogic::SetUpStarBar() {
  const CHECKPOINTMESSAGE &stage = gCurrentcheckpoint;
  tv::ui::Widget *track = TaskPanelWidget("down_Image");
  if (!track)
    return;
  track->setVisible(true);
  if (tv::ui::Widget *bar = TaskPanelWidget("up_ProgressBar"))
    bar->setVisible(true);
  const int thresholds[3] = {stage.iOneStarScore, stage.iTwoStarScore, stage.iThreeStarScore};
  for (int i = 0; i < 3; ++i) {
    tv::ui::Widget *star = TaskPanelWidget(("star" + std::to_string(i + 1) + "_Image").c_str());
    if (!star)
      continue;
    star->setVisible(true);
    // Each star stands in proportion to its threshold along nine tenths of the track. On a track
    // 400 wide with a star 40 wide, 3000 of 12000 points gives 0.25 * 360 + 20 = 110.
    if (stage.iThreeStarScore > 0)
      star->setPositionX(static_cast<float>(thresholds[i]) / static_cast<float>(stage.iThreeStarScore) *
                             (track->getContentSize().width * 0.9f) +
                         star->getContentSize().width / 2);
  }
}

void GameLogic::ShowStar(int number) {
  // Marked through pointers to the members before the widget is looked up, so a panel without that
  // star is not tried again with every new point. The number must be from 1 to 3.
  bool *shown[3] = {&m_bStar1Shown, &m_bStar2Shown, &m_bStar3Shown};
  *shown[number - 1] = true;
  tv::ui::Widget *star = TaskPanelWidget(("star" + std::to_string(number) + "_Image").c_str());
  if (!star)
    return;
  PlayEffectSound("sound/effect/SE_Havestar.wav");
  tv::Armature *effect = PlayArmature(star, "fx_ued", "star", {-5, 0}, 2);
  auto fill = [star] {
    if (tv::Node *full = tv::ui::seekWidgetByName(star, "full_Image"))
      full->setVisible(true);
  };
  // With no effect to wait for, the full star is shown straight away.
  if (!effect) {
    fill();
    return;
  }
  // This replaces the handler PlayArmature installed, so it has to remove the finished effect
  // itself as well as fill the star.
  effect->getAnimation()->setMovementEventCallFunc(
      [fill](tv::Armature *played, tv::MovementEventType type, const std::string &) {
        if (type != tv::MovementEventType::Complete)
          return;
        fill();
        played->removeFromParent();
      });
}

// Closes part of the gap on each call: a gap of 1000 moves by 100, then the remaining 900 by 90.
// From 10 down to 3 it moves by one, and a gap of 2 or less is closed at once. Integer division
// alone would stall below 10. Negative gaps work the same way.
void GameLogic::ShowIntegral() {
  const int d = m_iShowScore - m_iDisplayedScore;
  if (d == 0)
    return;
  if (std::abs(d) > 10)
    m_iDisplayedScore += d / 10;
  else if (std::abs(d) > 2)
    m_iDisplayedScore += d > 0 ? 1 : -1;
  else
    m_iDisplayedScore = m_iShowScore;
  m_pScoreLabel->setString(std::to_string(m_iDisplayedScore));
  DrawScoreImage(m_iDisplayedScore);
}

void GameLogic::LoadScoreImage(tv::Node *parent) {
  if (!parent)
    return;
  const int zOrder = gCurrentcheckpoint.iTime == 0 ? 100 : 0;
  for (int i = 0; i < 8; ++i) {
    tv::Sprite *digit = tv::Sprite::create("UI/fonts/fonts_figure_number.png");
    if (!digit)
      return;
    digit->setScale(0.6f);
    digit->setPosition(30 + 15 * static_cast<float>(i), 10);
    parent->addChild(digit, zOrder);
    m_pScoreDigits[i] = digit;
  }
  // Draws the current value at once, so the row does not show eight untouched pictures until the
  // score next changes.
  DrawScoreImage(m_iDisplayedScore);
}

// Digits are 25 wide and lie side by side in the picture, so 7 starts at 175.
void GameLogic::SetScoreImageTexttrue(tv::Sprite *digit, int d) {
  if (tv::Texture2D *strip = digit->getTexture())
    digit->setTextureRect(
        tv::Rect(25 * static_cast<float>(d), 0, 25, static_cast<float>(strip->pixelsHigh())));
}

void GameLogic::DrawScoreImage(int value) {
  // The place value of the leftmost of eight digits; it shrinks tenfold with each step to the
  // right.
  int power = 10000000;
  bool leading = true;
  for (int i = 0; i < 8; ++i, power /= 10) {
    tv::Sprite *digit = m_pScoreDigits[i];
    if (!digit)
      return;
    // The score is capped at eight digits, so the leading place needs no modulo.
    int d = i == 0 ? value / power : value / power % 10;
    // Zeros are hidden until the first other digit: 1250 hides four places and shows the rest,
    // including its final 0. The last place is exempt, so a score of 0 still shows one digit.
    leading = leading && d == 0 && i < 7;
    digit->setVisible(!leading);
    SetScoreImageTexttrue(digit, d);
  }
}

// The bar's height is itself the gauge's value; no separate counter is kept here. With no limit
// left it neither rises nor fills.
void GameLogic::ReikiIncrease(int amount) {
  if (!m_pReikiBar || !m_pLimitLeft)
    return;
  if (*m_pLimitLeft > 0)
    m_pReikiBar->setPositionY(m_pReikiBar->getPositionY() + 9.0f * static_cast<float>(amount));
  if (m_pReikiBar->getPositionY() >= kReikiFull && *m_pLimitLeft > 0) {
    PlayEffectSound("sound/effect/SE_Whistle.mp3");
    Notify(&StageListener::ReikiFilled);
    FlashFullGauge();
    // Back to the start: whatever went beyond full is not carried over.
    m_pReikiBar->setPositionY(1);
  }
}

void GameLogic::FlashFullGauge() {
  // The gauge empties at once; a full copy of it blinks out, so the player sees what started
  // the double period.
  auto *gauge = dynamic_cast<tv::ui::ImageView *>(m_pReikiBar);
  tv::Node *track = m_pReikiBar->getParent();
  if (!gauge || !track || gauge->getTextureName().empty())
    return;
  tv::Sprite *full = tv::Sprite::create(gauge->getTextureName());
  if (!full)
    return;
  // Copying the anchor point makes the copy cover the place where the full gauge would stand.
  full->setAnchorPoint(gauge->getAnchorPoint());
  full->setPosition(gauge->getPositionX(), kReikiFull);
  track->addChild(full, 1, kFullGaugeTag);
  // Three blinks of 0.3 s and a fade of 0.4 s: the copy is gone after 1.3 s.
  full->runAction(tv::Sequence::create(
      {tv::Repeat::create(
           tv::Sequence::create({tv::FadeTo::create(0.15f, 90), tv::FadeTo::create(0.15f, 255)}), 3),
       tv::FadeOut::create(0.4f), tv::RemoveSelf::create()}));
}

void GameLogic::ShowPoints(int value, tv::Vec2 at, int maxDigits, float rise) {
  // The digit limit applies to the incoming value alone; a sum formed by joining below may be
  // longer.
  if (value < 0 || static_cast<int>(std::to_string(value).size()) > maxDigits)
    return;
  // Points whose popup would cross another's on its way up join it: the two show as one sum
  // where the other stands, so no two popups ever cover each other's digits.
  std::erase_if(m_vPopups, [](const PointPopup &p) { return !p.digits.front()->getParent(); });
  // If 90 arrives in the path of a popup showing 60, the old digits go and 150 is drawn at the old
  // popup's place. The sum may be wider and so reach another popup, hence the new search. Each
  // join removes one entry, so the loop ends.
  for (auto it = m_vPopups.begin(); it != m_vPopups.end();) {
    if (!popupWay(value, at).intersects(popupWay(it->value, it->At()))) {
      ++it;
      continue;
    }
    value = std::min(value + it->value, kMostMergedPoints);
    at = it->At();
    for (const tv::Ptr<tv::Sprite> &digit : it->digits)
      digit->removeFromParent();
    m_vPopups.erase(it);
    it = m_vPopups.begin(); // the sum stands elsewhere: look again
  }
  std::string digits = std::to_string(value);
  // Centres the number on the point: three digits at x 200 stand at 180, 200 and 220.
  float first = at.x - 10 * static_cast<float>(digits.size() - 1);
  PointPopup popup{{}, value};
  for (size_t i = 0; i < digits.size(); ++i) {
    float d = static_cast<float>(digits[i] - '0');
    tv::Sprite *digit = tv::Sprite::create(
        kPointDigits, tv::Rect(kPointDigitWidth * d, 0, kPointDigitWidth, kPointDigitHeight));
    if (!digit)
      return;
    digit->setPosition(first + 20 * static_cast<float>(i), at.y);
    addChild(digit, 5);
    floatAway(digit, rise);
    popup.digits.push_back(digit);
  }
  // An entry always has at least one digit, since even 0 gives a string of one; At and the
  // clean-up above depend on that when they ask for the first.
  m_vPopups.push_back(std::move(popup));
}

tv::Vec2 GameLogic::PointPopup::At() const {
  // Read from the sprites themselves, so the result follows the popup as it rises.
  return (digits.front()->getPosition() + digits.back()->getPosition()) * 0.5f;
}

tv::Armature *GameLogic::PlayArmature(tv::Node *parent, const std::string &name, const std::string &movement,
                                      tv::Vec2 at, int zOrder) {
  tv::ArmatureDataManager &armatures = tv::ArmatureDataManager::shared();
  std::string file = name + "/" + name + ".json";
  // The effect's data is loaded the first time it is needed, and the file name is kept in
  // m_vEffectFiles. Later calls find the data already there.
  if (!armatures.getArmatureData(name) && tv::FileUtils::shared().isFileExist(file)) {
    armatures.addArmatureFileInfo(file);
    m_vEffectFiles.push_back(file);
  }
  // Without the effect's data the board simply goes without it.
  if (!armatures.getArmatureData(name))
    return nullptr;
  tv::Armature *armature = tv::Armature::create(name);
  armature->setPosition(at);
  // By default the effect removes itself once its movement is complete. A caller that sets its own
  // handler on the returned armature takes over that duty.
  armature->getAnimation()->setMovementEventCallFunc(
      [](tv::Armature *played, tv::MovementEventType type, const std::string &) {
        if (type == tv::MovementEventType::Complete)
          played->removeFromParent();
      });
  parent->addChild(armature, zOrder);
  armature->getAnimation()->play(movement);
  return armature;
}

// The remainder runs from 0 to 35, so the angle is one of 36 steps from 10 to 360 degrees.
void GameLogic::Burst(tv::Vec2 at, int zOrder) {
  // The rotation is drawn before the burst exists, so a missing effect draws the same numbers.
  float rotation = static_cast<float>(10 * (1 + lrand48() % 36));
  if (tv::Armature *boom = PlayArmature(this, "fx_boom", "boom1", at, zOrder))
    boom->setRotation(rotation);
}

// An orientation of 0 means a row, where start and middle are x and across is y; otherwise the
// roles are exchanged. The bursts are spaced one cell apart from the low end, so the arm is taken
// to have no gaps.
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
  PlayEffectSound("sound/effect/wall_crush.wav");
}

void GameLogic::RayCallback(int x, int y, ShowScore *s) {
  // Done before the early return below, so the entry is consumed even for an arm that shows no
  // popup.
  if (SScore && !SScore->m_lTypes.empty())
    SScore->m_lTypes.pop_front();
  // The points sit above the lower 16 bits. The row arm of a cross carries 0 and ends here,
  // leaving both popup and badges to the column arm.
  int score = s->m_iValue >> 16;
  if (score < 1)
    return;
  tv::Vec2 at(static_cast<float>(x), static_cast<float>(y));
  // At most four digits: a single match worth more than 9999 gets no popup.
  ShowPoints(score, at, 4, 0.8f);

  // The label is never added to the scene; it serves only to measure how far above the popup a
  // badge should stand.
  float textHeight = tv::Label::create(std::to_string(score), "Stencil", 30)->getContentSize().height;
  auto badge = [&](const char *picture, const char *sound) {
    tv::Sprite *icon = tv::Sprite::create(picture);
    if (!icon)
      return;
    icon->setScale(0.5f);
    // Placed before it is added, because the overlap test below needs its final box. A badge that
    // would overlap another is dropped together with its sound.
    icon->setPosition(at.x, at.y + textHeight / 2 + icon->getContentSize().height / 2 - 25);
    // One badge where badges would pile up (an explosion's bursts side by side).
    for (const tv::Node *shown : getChildren())
      if (shown->getTag() == kBadgeTag && shown->getBoundingBox().intersects(icon->getBoundingBox()))
        return;
    addChild(icon, 5, kBadgeTag);
    floatAway(icon, 0.8f);
    PlayEffectSound(sound);
  };
  // This counts the gems of one arm, so a cross of five made from shorter arms does not earn this
  // badge.
  if (s->m_iNum > 4)
    badge("UI/Countdown/main_koncking_icon.png", "sound/effect/eGem.wav");
  static const char *const kBadges[][2] = {
      {"UI/Countdown/main_perfect_icon.png", "sound/effect/wall_perfect.wav"},
      {"UI/Countdown/main_cool_icon.png", "sound/effect/wall_cool.wav"},
      {"UI/Countdown/main_good_icon.png", "sound/effect/wall_good.wav"}};
  // DropGem sets the rating: 1 for five matches or more, 2 for four and 3 for three. Entry 0 is
  // therefore the best badge, and a rating of 0 shows none.
  if (m_iRating >= 1 && m_iRating <= 3) {
    badge(kBadges[m_iRating - 1][0], kBadges[m_iRating - 1][1]);
    // The rating is spent on this badge.
    m_iMatchNum = 0;
    m_iRating = 0;
  }
}
