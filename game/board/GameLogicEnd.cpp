// The start of play and the end of a stage: the extra-steps offer, the step-stage win
// and loss, and the bonus sequence that turns what is left into points.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/action/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/board/RandomDraw.h"
#include "game/common/PlayMode.h"
#include "game/common/ScreenParts.h"
#include "game/common/SoundSwitches.h"
#include "game/save/CareerData.h"
#include "game/save/OtherData.h"

namespace {

constexpr int kStepPrice = 30;  // gold for the extra steps
constexpr int kBoughtSteps = 6; // one of them is taken at once by the redraw
constexpr float kShootHintSeconds = 15;

// These tags must match the widget tags inside UI/buyStep.json. The time label is looked up under
// the time badge, not in the whole dialogue.
enum BuyWidget { kCancelButton = 1778, kTimeBadge = 1780, kOkButton = 1784, kTimeLabel = 1795 };

// An effect that stays after its movement completes.
void keepWhenPlayed(tv::Armature *effect) {
  // The empty handler means nothing here takes the effect off the screen, so a caller has to
  // remove it, as shootUpdate and FlySword do.
  effect->getAnimation()->setMovementEventCallFunc(
      [](tv::Armature *, tv::MovementEventType, const std::string &) {});
}

// The widget `name` inside "show_Panel" of the HUD's layer `hud`, or null.
tv::ui::Widget *hudWidget(tv::Node *hud, const char *name) {
  tv::Node *show = hud ? tv::ui::seekWidgetByName(hud, "show_Panel") : nullptr;
  return show ? tv::ui::seekWidgetByName(show, name) : nullptr;
}

// A random cell, drawn column first, with the generator reseeded before.
GemClass *randomCell() {
  // lrand48 never returns a negative number, so both remainders fall in 0 to kSide - 1 and the
  // cell is on the board.
  ReseedRandom();
  int col = static_cast<int>(lrand48() % GameLogic::kSide);
  int row = static_cast<int>(lrand48() % GameLogic::kSide);
  return GameLogic::GemAt(col, row);
}

} // namespace

// --- start of play

void GameLogic::InitCountdownAnimation() {
  // The offer shows 05, 04, 03, 02, 01 and 00 for a second each, and the step to -1 closes it, so
  // an unanswered dialogue lasts six seconds.
  m_iBuyCountdown = 5;
  m_bStageRunning = false;
  m_bBonusAllowed = false;
  m_bStepsBought = false;
}

// m_bStageRunning lets this run once for each InitCountdownAnimation, so a repeated call neither
// restarts the music nor tells the listeners again.
void GameLogic::CountdownAnimation(tv::Node *, tv::Vec2) {
  if (m_bStageRunning)
    return;
  // The switch is inverted: 0 means that music plays. A stage with iTime 0 is limited by steps,
  // any other by time, and each kind has its own track.
  if (isMusicOpen == 0) {
    tv::AudioEngine &audio = tv::AudioEngine::shared();
    const char *music =
        gCurrentcheckpoint.iTime == 0 ? "sound/music/step_shut.mp3" : "sound/music/time_shut.mp3";
    audio.stopBackgroundMusic();
    audio.preloadBackgroundMusic(music);
    audio.playBackgroundMusic(music, true);
  }
  m_tLastTouch = tv::Clock::timeOfDay();
  m_bStageRunning = true;
  Notify(&StageListener::PlayStarted);

  // The first stages of the first page point at the character, who shoots.
  tv::ui::Widget *show = hudWidget(m_pHud, "show_Panel");
  // The assignment stands last in the chain, so the effect is created only after the other tests
  // pass. A failed PlayArmature leaves the pointer null and nothing is scheduled.
  if (g_Index == 0 && g_smallIndex < 5 && show &&
      (m_pShootHint = PlayArmature(show, "fx_main_shoot", "fx_main_shoot", {75, 124}, 55))) {
    keepWhenPlayed(m_pShootHint); // it goes after its 15 s, not with its movement
    scheduleOnce([this](float dt) { shootUpdate(dt); }, kShootHintSeconds, "shootUpdate");
  }
}

// Called by the 15-second timer and, if the bonus starts sooner, by BonusPhase. Clearing the
// pointer makes the later of the two calls do nothing.
void GameLogic::shootUpdate(float) {
  if (!m_pShootHint)
    return;
  m_pShootHint->getAnimation()->stop();
  m_pShootHint->removeFromParent();
  m_pShootHint = nullptr;
}

// --- out of steps: the offer of extra steps

void GameLogic::TimesUpAnimation(tv::Node *parent, tv::Vec2) {
  // A timed stage gets no offer: its end only raises the flags for the bonus and the results.
  if (gCurrentcheckpoint.iTime != 0) {
    m_bBonusAllowed = true;
    m_bResultShown = true;
    return;
  }
  if (m_pBuyDialog && m_pBuyDialog->isVisible())
    return; // the offer is up already
  isPuase = true;
  // A cleared stage needs no extra steps, and the dialogue opens only when IsMoveEliminate()
  // holds. Otherwise it takes another call to open it.
  if (isCleaRance || !IsMoveEliminate())
    return;
  m_pBuyDialog = parent ? tv::ui::LayoutReader::load("UI/buyStep.json") : nullptr;
  if (!m_pBuyDialog) {
    // Nobody can answer a dialogue that is not there: the stage ends as if unanswered.
    m_iBuyCountdown = -1;
    DaoJiShi5(nullptr, {});
    return;
  }
  parent->addChild(m_pBuyDialog, 20);
  tv::Size win = tv::Director::shared().getWinSize(), size = m_pBuyDialog->getContentSize();
  // The dialogue starts above the centre by this distance and springs down by the same amount, so
  // it comes to rest centred. With a window 960 high and a dialogue 400 high, drop is (480 + 400)
  // / 4 = 220, and y goes from 500 to 280.
  float drop = (win.height / 2 + size.height) / 4;
  m_pBuyDialog->setPosition(win.width / 2 - size.width / 2, win.height / 2 - size.height / 2 + drop);
  m_pBuyDialog->runAction(tv::EaseElasticOut::create(tv::MoveBy::create(2.0f, {0, -drop}), 0.35f));
  // Wires one button by its tag and skips a tag the layout lacks. The listener outlives this
  // function, so it holds its own copy of the handler pointer.
  auto button = [this](int tag,
                       void (GameLogic::*handler)(tv::ui::Widget *, tv::ui::Widget::TouchEventType)) {
    if (tv::ui::Widget *b = tv::ui::seekWidgetByTag(m_pBuyDialog, tag)) {
      b->setTouchEnabled(true);
      b->addTouchEventListener(
          [this, handler](tv::ui::Widget *w, tv::ui::Widget::TouchEventType t) { (this->*handler)(w, t); });
    }
  };
  button(kOkButton, &GameLogic::OkBuyCallback);
  button(kCancelButton, &GameLogic::CancelBuyCallback);
  DaoJiShi5(nullptr, {});
}

// One tick of the countdown. It shows the current number and, a second later,
// CountdownAnimCallback5 lowers it and calls back here, until a negative number ends the stage.
void GameLogic::DaoJiShi5(tv::Node *, tv::Vec2) {
  if (m_iBuyCountdown < 0) {
    m_bStageOver = true;
    isPuase = false;
    if (m_pBuyDialog)
      m_pBuyDialog->setVisible(false);
    // The stage is over at once, but the flags for the bonus and the results follow a second
    // later, after the dialogue has gone.
    scheduleOnce([this](float) { TimesUpAnimCallback2(nullptr, nullptr); }, 1.0f, "TimesUpAnimCallback2");
    return;
  }
  // The dialogue exists here: TimesUpAnimation sets the countdown to -1 when loading fails, which
  // takes the branch above.
  tv::Node *badge = tv::ui::seekWidgetByTag(m_pBuyDialog, kTimeBadge);
  // A missing badge or a label of another type gives null, and the countdown then runs without
  // showing its number. The fixed leading zero suits single digits only.
  if (auto *label =
          dynamic_cast<tv::ui::TextAtlas *>(badge ? tv::ui::seekWidgetByTag(badge, kTimeLabel) : nullptr))
    label->setString(tv::format("0%d", m_iBuyCountdown));
  // The countdown runs on the dialogue, so paying stops it with the dialogue's actions.
  m_pBuyDialog->runAction(tv::Sequence::create(
      {tv::DelayTime::create(1.0f),
       tv::CallFuncN::create([this](tv::Node *n) { CountdownAnimCallback5(n, nullptr); })}));
}

void GameLogic::CountdownAnimCallback5(tv::Node *, void *) {
  --m_iBuyCountdown;
  DaoJiShi5(nullptr, {});
}

// Handles the end of a touch only, so one tap pays once. The gold is loaded before the price is
// checked and written after it is taken, with m_iConOrLockMode choosing the matching pair of
// calls.
void GameLogic::OkBuyCallback(tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
  if (type != tv::ui::Widget::TouchEventType::Ended || !g_pOtherData)
    return;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  if (m_iConOrLockMode == 1)
    g_pOtherData->LoadGoldOnline("G");
  else
    g_pOtherData->LoadOtherDataToSql();
  if (g_pOtherData->m_iGold < kStepPrice) {
    // Shown above the dialogue, which stays with its countdown running.
    ShowLowGoldNotice();
    return;
  }
  g_pOtherData->m_iGold -= kStepPrice;
  if (m_iConOrLockMode == 1)
    g_pOtherData->UpDataGoldOnline("G");
  else
    g_pOtherData->UpDateGoleData(false);
  // Without this the hidden dialogue would keep counting down to -1 and end the stage the player
  // has just paid to continue.
  m_pBuyDialog->stopAllActions();
  m_pBuyDialog->setVisible(false);
  // Both flags take the value of m_bStageWon. On a stage not yet won they become false, so play
  // goes on with the bought steps.
  m_bStageOver = m_bBonusAllowed = m_bStageWon;
  m_bStepsBought = true;
  isPuase = false;
  Notify(&StageListener::StepsBought, kBoughtSteps);
  careerdata[kCareerNovice] = 2;
}

void GameLogic::CancelBuyCallback(tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
  if (type != tv::ui::Widget::TouchEventType::Ended)
    return;
  // A second tap while the defeat is playing must not start it again.
  if (m_bDefeatPlaying)
    return;
  PlayEffectSound("sound/effect/SE_Negative.mp3");
  PlayDefeat();
  isPuase = false;
  // The countdown stops with the dialogue: the end of the defeat, not of the countdown,
  // opens the results.
  m_pBuyDialog->stopAllActions();
  m_pBuyDialog->setVisible(false);
  TimesUpAnimCallback2(nullptr, nullptr);
}

void GameLogic::TimesUpAnimCallback2(tv::Node *, void *) {
  m_bBonusAllowed = true;
  m_bResultShown = true;
}

// --- step-stage win and loss

void GameLogic::StepWinAnimation() {
  // The listeners are told before the flags change, so a listener that reads the flags during this
  // call still sees their earlier values.
  Notify(&StageListener::StageDecided, true, m_iWeaponID);
  m_bStageOver = true;
  m_bBonusAllowed = true;
  // This also keeps TimesUpAnimation from offering steps on a stage already cleared.
  isCleaRance = true;
  m_bStageWon = true;
}

// m_bDieShown makes the defeat play once however often this is called. m_bStageOver is not set
// here, because PlayDefeat decides who ends the stage.
void GameLogic::StepDieAnimation() {
  if (m_bDieShown)
    return;
  m_bDieShown = true;
  PlayDefeat();
  m_bBonusAllowed = true;
  m_bResultShown = true;
}

void GameLogic::PlayDefeat() {
  // The HUD ends the stage when the defeat movement completes; with nobody to play it,
  // nothing would, so the stage ends here.
  if (m_vListeners.empty())
    m_bStageOver = true;
  Notify(&StageListener::StageDecided, false, m_iWeaponID);
}

// The two arguments can only raise their flags: passing false leaves a flag that is already true
// as it was.
void GameLogic::EndStage(bool bonus, bool results) {
  m_bStageOver = true;
  m_bBonusAllowed = m_bBonusAllowed || bonus;
  m_bResultShown = m_bResultShown || results;
}

// --- the bonus sequence

bool GameLogic::IsFourStartGem() const {
  // True when no gem of kind 13 is left and IsMoveEliminate() holds; it does not report that one
  // exists. IsFiveStartGem does the same for kind 15.
  return IsMoveEliminate() && GetStonesNum(13) == 0;
}

bool GameLogic::IsFiveStartGem() const {
  return IsMoveEliminate() && GetStonesNum(15) == 0;
}

// Gives the direction in degrees, clockwise from the positive x axis with y pointing up. acos
// covers only 0 to 180, so the sign of the height difference picks the half: a target straight
// below gives 90, one straight above 360 - 90 = 270. Equal points return 0 instead of dividing by
// zero.
float GameLogic::getAngel(tv::Vec2 from, tv::Vec2 to) {
  float distance = from.distance(to);
  if (distance <= 0)
    return 0;
  float theta = std::acos((to.x - from.x) / distance) * 180 / 3.1415925f;
  return from.y > to.y ? theta : 360 - theta;
}

// Works as a chain of stages meant to be called repeatedly. The banner leads to TotalJS, which
// sets m_bSpecialsDone; that opens the loaded shots, which set m_bBulletsDone; that starts the
// TotalStep timer. The started flags keep a later call from launching a stage twice.
void GameLogic::BonusPhase() {
  if (m_pShootHint)
    shootUpdate(0);
  if (!m_bBonusStarted && !m_bBonusDone) {
    m_bBonusStarted = true;
    if (m_pLimitLeft && *m_pLimitLeft > 0) {
      // The product is made in 64 bits so that it cannot overflow an int. The remaining limit is
      // only read here; TotalStep still needs it for its strikes.
      m_iStageScore = rules::AddPoints(m_iStageScore, int64_t(*m_pLimitLeft) * rules::kStepBonus);
      // The digits run up to the new score at once.
      m_iShowScore = m_iStageScore;
    }
    tv::Vec2 root = m_pPanelRoot ? m_pPanelRoot->getPosition() : tv::Vec2();
    float rootHeight = m_pPanelRoot ? m_pPanelRoot->getContentSize().height : 0;
    if (tv::Armature *bonus = PlayArmature(this, "fx_main_bonus", "fx_main_bonus", root, 1000)) {
      bonus->setPosition(root.x + bonus->getContentSize().width / 2, root.y + rootHeight / 2);
      bonus->getAnimation()->setMovementEventCallFunc(
          [this](tv::Armature *armature, tv::MovementEventType event, const std::string &) {
            if (event != tv::MovementEventType::Complete)
              return;
            armature->getAnimation()->stop();
            armature->removeAllChildren();
            m_bBonusDone = true;
            TotalJS(0);
          });
      PlayEffectSound("sound/effect/SE_Bonus.wav");
    } else {
      // With no banner to wait for, the sequence goes straight to what its completion would have
      // done.
      m_bBonusDone = true;
      TotalJS(0);
    }
  }
  m_iBonusBullets = m_pLoadedShots ? *m_pLoadedShots : 0;
  if (m_bSpecialsDone && !m_bBulletsStarted) {
    m_bBulletsStarted = true;
    // Removals may have brought new special gems since m_bSpecialsDone was set. They are set off
    // first, and clearing m_bBulletsStarted lets the next call try the shots again.
    if (!IsFourStartGem() || !IsFiveStartGem()) {
      TotalJS(0);
      m_bBulletsStarted = false;
      return;
    }
    if (m_iBonusBullets < 1)
      m_bBulletsDone = true;
    else
      FireShot(m_iBonusBullets - 1, m_iBonusBullets, true);
  }
  if (m_bBulletsDone && !m_bStrikesStarted) {
    m_bStrikesStarted = true;
    schedule([this](float dt) { TotalStep(dt); }, "TotalStep", 0.5f);
  }
}

// Sets off the gems of kind 13 first, and those of kind 15 only once none of kind 13 remains and
// IsMoveEliminate() holds. One pass may not finish the work, so m_bTotalJS stays true until a pass
// ends with neither kind left.
void GameLogic::TotalJS(float) {
  for (int col = 0; col < kSide; ++col)
    for (int row = 0; row < kSide; ++row)
      if (GemAt(col, row)->m_iType == 13) {
        FindFourstart(col, row);
        SerialBombing();
      }
  if (IsFourStartGem()) {
    for (int col = 0; col < kSide; ++col) {
      for (int row = 0; row < kSide; ++row) {
        GemClass *star = GemAt(col, row);
        if (star->m_iType != 15)
          continue;
        ReseedRandom();
        // Colours count from 1, so the draw gives 1 to m_iColorNum. If no gem has the drawn
        // colour, the star stays on the board and a later pass draws again.
        int colour = static_cast<int>(lrand48() % m_iColorNum) + 1;
        tv::Vec2 from = star->m_vHomePos;
        bool first = true;
        for (GemClass *gem : m_pGemArray) {
          if (!gem || gem->m_iType != colour || gem->m_bEliminate)
            continue;
          if (first) {
            // The star is removed once, at the first matching gem; its position was copied
            // beforehand for the strikes. The braces take row before column, the reverse of GemAt.
            DeleteRandomGem({row, col});
            first = false;
          }
          StrikeFromFiveStar(gem, from);
        }
      }
    }
  }
  bool specialsLeft = GetStonesNum(13) > 0 || GetStonesNum(15) > 0;
  if (IsMoveEliminate() && !specialsLeft) {
    m_bSpecialsDone = true;
    m_bTotalJS = false;
  } else {
    m_bTotalJS = true;
  }
}

// Icons count from 0 and next is icon + 1, the number of shots including this one. With 3 loaded,
// the calls are (2, 3), (1, 2) and (0, 1), after which TotalZD gets 1 and ends the chain. The
// half-second fade sets the pace, not the sword's arrival.
void GameLogic::FireShot(int icon, int next, bool first) {
  tv::ui::Widget *panel = hudWidget(m_pHud, "stageBullt_Panel");
  tv::ui::Widget *bullet =
      panel ? tv::ui::seekWidgetByName(panel, tv::format("bullet_Image_%d", icon)) : nullptr;
  tv::Sprite *marker = bullet ? tv::Sprite::create("UI/main/play_stage_red_icon.png") : nullptr;
  if (!marker) {
    // Without the bullet bar the shots cannot be shown; they are still fired one by one.
    runAction(tv::Sequence::create(
        {tv::DelayTime::create(0.5f), tv::CallFunc::create([this, next] { TotalZD(nullptr, next); })}));
  } else {
    bullet->setVisible(false);
    marker->setAnchorPoint({0, 0});
    marker->setPosition(bullet->getPosition() - tv::Vec2(3, 3));
    if (first)
      panel->addChild(marker, 1000);
    else
      panel->addChild(marker);
    marker->runAction(tv::Sequence::create(
        {tv::FadeOut::create(0.5f), tv::CallFuncN::create([this, next](tv::Node *m) { TotalZD(m, next); })}));
  }
  tv::ui::Widget *show = hudWidget(m_pHud, "show_Panel");
  tv::Vec2 from = show ? show->getPosition() : tv::Vec2();
  from += tv::Vec2(150 + (bullet ? bullet->getPositionX() : 0), 45);
  FlySword(from, first ? &GameLogic::FirstShotArrived : &GameLogic::ShotArrived);
}

void GameLogic::TotalZD(tv::Node *marker, int left) {
  if (marker)
    marker->removeFromParent();
  if (left < 2)
    m_bBulletsDone = true;
  else
    FireShot(left - 2, left - 1, false);
}

// The target is drawn at launch, and what happens to it is left to the arrived method.
void GameLogic::FlySword(tv::Vec2 from, void (GameLogic::*arrived)(GemClass *)) {
  PlayEffectSound("sound/effect/SE_clearingpoint.wav");
  GemClass *target = randomCell();
  tv::Node *parent = m_pHud ? m_pHud : this;
  tv::Armature *sword = PlayArmature(parent, "fx_main", "fx_main_sword", from, 200);
  // Without the effect the hit is applied at once, so the bonus never depends on the picture.
  if (!sword) {
    (this->*arrived)(target);
    return;
  }
  keepWhenPlayed(sword); // it goes on arrival
  sword->setScale(0.1f);
  sword->setRotation(getAngel(from, target->m_vHomePos));
  // The spawn lasts as long as its longer part, so arrival comes after 0.5 s, though the sword is
  // full size after 0.3 s.
  sword->runAction(tv::Sequence::create(
      {tv::Spawn::create({tv::MoveTo::create(0.5f, target->m_vHomePos), tv::ScaleTo::create(0.3f, 1.0f)}),
       tv::CallFuncN::create([this, target, arrived](tv::Node *node) {
         static_cast<tv::Armature *>(node)->getAnimation()->stop();
         node->removeFromParent();
         (this->*arrived)(target);
       })}));
}

void GameLogic::ShotArrived(GemClass *cell) {
  DeleteRandomGem({cell->m_iRow, cell->m_iCol});
  static const char *const kSparks[] = {"fx_main_spark1", "fx_main_spark2", "fx_main_spark3"};
  PlayArmature(this, "fx_main_spark", kSparks[lrand48() % 3], cell->m_vHomePos, 100);
}

void GameLogic::FirstShotArrived(GemClass *cell) {
  ShotArrived(cell);
  PlayEffectSound("sound/effect/SE_blowup.wav");
}

void GameLogic::StrikeArrived(GemClass *cell) {
  GemBombAnimation(cell->m_iRow, cell->m_iCol, 1, 1);
  PlayArmature(this, "fx_main_statistics", "fx_main_statistics", cell->m_vHomePos, 100);
  PlayEffectSound("sound/effect/SE_blowup.wav");
}

// Each half-second tick launches one strike while any limit is left. This method never lowers the
// limit itself, so the strikes end only when it is lowered elsewhere, in answer to StepUsed.
void GameLogic::TotalStep(float) {
  m_bStepsBought = true;
  m_bTimeUp = false;
  if (m_pLimitLeft && *m_pLimitLeft > 0) {
    Notify(&StageListener::StepUsed);
    tv::ui::Widget *ring = hudWidget(m_pHud, "porgress_Image");
    tv::Vec2 from = ring ? ring->getPosition() + tv::Vec2(50, 0) : tv::Vec2();
    FlySword(from, &GameLogic::StrikeArrived);
    return;
  }
  // The last strikes may still be clearing gems, so the timer keeps running and tries again until
  // IsMoveEliminate() holds.
  if (!IsMoveEliminate())
    return;
  unschedule("TotalStep");
  m_bTimeUp = true;
  // A step stage closes with one more StepUsed while nothing is left; BonusDone is sent only for
  // timed stages.
  if (gCurrentcheckpoint.iTime == 0) {
    Notify(&StageListener::StepUsed);
    return;
  }
  // With nobody to show the closing dialogue the stage is over at once.
  if (m_vListeners.empty())
    EndStage(true, true);
  Notify(&StageListener::BonusDone);
}
