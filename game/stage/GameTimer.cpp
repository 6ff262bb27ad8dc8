// The stage's limit: seconds or moves left, drawn as digit pictures on the HUD, the last-five
// warnings and the double period.
#include "game/stage/GameTimer.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/SoundSwitches.h"
#include "game/stage/GameMenu.h"
#include "game/stagedata/StageRecords.h"

// One counter, m_iRemain, serves both kinds of stage: m_iTimeMode decides whether a one-second
// schedule or the board's used steps bring it down. Changes go through CountdownCallback, which
// redraws the digits and, once nothing is left, settles how the stage goes on. The digits exist
// only after DrawTimerImage; a redraw before that does nothing. A double period freezes the
// counter, and update, which also refreshes the limit bar every frame, ends that period by the
// time of day.
GameTimer *g_pGameTimer = nullptr;

namespace {

constexpr const char *kTimeDigits = "UI/fonts/fonts_time_number.png";
constexpr float kDigitWidth = 24;
constexpr int kCautionTag = 500;

tv::Sprite *digitAt(tv::Node *parent, float x, float y) {
  tv::Sprite *digit = tv::Sprite::create(kTimeDigits);
  if (!digit)
    return nullptr;
  digit->setPosition(x, y);
  parent->addChild(digit);
  return digit;
}

// Whole milliseconds, so that two times can simply be subtracted: 12 s and 345678 µs give 12345.
int64_t milliseconds(const tv::TimeOfDay &t) {
  return t.seconds * 1000 + t.microseconds / 1000;
}

} // namespace

GameTimer *GameTimer::create() {
  return tv::createAutoreleased<GameTimer>();
}

GameTimer::GameTimer() {
  // The stage records must be filled in before the timer is created, as the limit is read just
  // once, here.
  m_iTimeMode = gCurrentcheckpoint.iTime;
  m_iRemain = m_iTimeMode != 0 ? m_iTimeMode : gCurrStepMessage.iStep;
  g_pGameTimer = this;
}

GameTimer::~GameTimer() {
  // The board must not keep a pointer to a destroyed timer.
  if (g_pGameLogic)
    g_pGameLogic->RemoveListener(this);
  // A newer timer may have taken over the global, which then has to stay.
  if (g_pGameTimer == this)
    g_pGameTimer = nullptr;
}

void GameTimer::DrawTimerImage(tv::Node *parent) {
  if (!parent)
    return;
  if (m_iTimeMode != 0) {
    m_pMinuteDigit = digitAt(parent, 30, 60);
    if ((m_pColon = tv::Sprite::create("UI/main/main_time_point_icon.png"))) {
      m_pColon->setPosition(48, 60);
      parent->addChild(m_pColon);
    }
    m_pTenDigit = digitAt(parent, 66, 60);
    m_pUnitDigit = digitAt(parent, 88, 60);
  } else {
    m_pStepTenDigit = digitAt(parent, 46, 60);
    m_pStepUnitDigit = digitAt(parent, 68, 60);
  }
  ShowCount();
}

// The strip holds digits of 24 pixels side by side, so value 3 shows the columns from 72 to 96.
// The value has to be 0 to 9.
void GameTimer::NumImageTexttrue(tv::Sprite *digit, int value) {
  if (!digit || !digit->getTexture())
    return;
  float height = static_cast<float>(digit->getTexture()->pixelsHigh());
  digit->setTextureRect(tv::Rect(kDigitWidth * static_cast<float>(value), 0, kDigitWidth, height));
}

void GameTimer::ShowCount() {
  if (m_iTimeMode != 0) {
    // 125 seconds show as 2:05. The minutes have a single digit, so ten minutes would show as 0.
    NumImageTexttrue(m_pMinuteDigit, m_iRemain / 60 % 10);
    NumImageTexttrue(m_pTenDigit, m_iRemain % 60 / 10);
    NumImageTexttrue(m_pUnitDigit, m_iRemain % 60 % 10);
  } else {
    NumImageTexttrue(m_pStepTenDigit, m_iRemain / 10 % 10);
    NumImageTexttrue(m_pStepUnitDigit, m_iRemain % 10);
  }
}

void GameTimer::StartTimer() {
  scheduleUpdate();
  // A step stage gets no schedule: there StepUsed brings the count down.
  if (m_iTimeMode != 0) {
    schedule([this](float dt) { CountdownCallback(dt); }, "countdown", 1.0f);
    if (g_pGameMenu)
      g_pGameMenu->StateTimer(static_cast<float>(m_iRemain), g_pGameMenu->m_pTimeBarMark);
  }
}

void GameTimer::CountdownCallback(float) {
  if (m_iRemain < 0)
    return;
  if (!m_bDouble && m_iRemain != 0) {
    if (m_iTimeMode != 0 && isSoundOpen == 0) {
      static const char *const kWarnings[] = {"sound/effect/SE_No_One.wav", "sound/effect/SE_No_Two.wav",
                                              "sound/effect/SE_No_Three.wav", "sound/effect/SE_No_Four.wav",
                                              "sound/effect/SE_No_Five.wav"};
      // The sound names the number about to appear: at 6 left it plays "Five", and the line below
      // then makes it 5.
      if (m_iRemain >= 2 && m_iRemain <= 6)
        tv::AudioEngine::shared().playEffect(kWarnings[m_iRemain - 2]);
    }
    --m_iRemain;
  }
  ShowCount();
  if (m_iTimeMode != 0) {
    // Nothing here stops the schedule, so at 0 the HUD is called again on each further tick.
    if (m_iRemain < 1 && g_pGameMenu)
      g_pGameMenu->TimerCallback(g_pGameMenu);
    return;
  }
  // Until the board sets m_bTimeUp the outcome stays open, and a later call has to decide it.
  if (m_iRemain > 0 || !g_pGameLogic || !g_pGameLogic->m_bTimeUp)
    return;
  // The steps are used up on a settled board: a broken limit loses, met goals win, and
  // otherwise the first run-out offers extra steps and a run-out after buying them loses.
  const int counts[3] = {gCurrStepMessage.iTaskNum1, gCurrStepMessage.iTaskNum2, gCurrStepMessage.iTaskNum3};
  const int done[3] = {g_pGameLogic->m_iTaskCount1, g_pGameLogic->m_iTaskCount2, g_pGameLogic->m_iTaskCount3};
  bool met = true;
  for (int k = 0; k < 3; ++k) {
    // A count of -3 is lost as soon as 3 are done. A count of 0 passes both tests and so never
    // blocks a win.
    if (counts[k] < 0 && done[k] >= -counts[k]) {
      if (g_pGameMenu)
        g_pGameMenu->StepLost();
      return;
    }
    if (counts[k] > 0 && done[k] < counts[k])
      met = false;
  }
  if (!g_pGameMenu)
    return;
  if (met) {
    g_pGameMenu->StepWon();
    g_pGameMenu->TimerCallback(g_pGameMenu);
    return;
  }
  // The flag is set before the call so that the offer goes out once. While it stands unanswered,
  // further calls match neither branch.
  if (!m_bTimeUpSent && !g_pGameLogic->m_bStepsBought) {
    m_bTimeUpSent = true;
    g_pGameMenu->TimerCallback(g_pGameMenu);
  } else if (m_bTimeUpSent && g_pGameLogic->m_bStepsBought) {
    g_pGameMenu->StepLost();
  }
}

void GameTimer::StepsBought(int steps) {
  // The callback redraws the digits but also uses a step, so 5 bought at 0 left show as 4, or as 5
  // while a double period holds the count.
  m_iRemain += steps;
  CountdownCallback(0);
}

void GameTimer::StartDoubleTimer(int level) {
  // A running period is neither restarted nor extended. Level 1 lasts 15 seconds.
  if (m_iDoubleRemain >= 1)
    return;
  m_iDoubleTime = m_iDoubleRemain = 3 * level + 12;
  m_tvDoubleStart = tv::Clock::timeOfDay();
  if (g_pGameMenu) {
    tv::Node *showPanel = tv::ui::seekWidgetByName(g_pGameMenu, "show_Panel");
    tv::Node *stepPanel = showPanel ? tv::ui::seekWidgetByName(showPanel, "step_Panel") : nullptr;
    tv::Sprite *caution = stepPanel ? tv::Sprite::create("UI/main/main_caution_icon.png") : nullptr;
    if (caution) {
      caution->setAnchorPoint({0, 0});
      // The picture is a child of the HUD, not of the step panel, so the panel's origin is
      // converted through world space.
      tv::Vec2 at = g_pGameMenu->convertToNodeSpace(stepPanel->convertToWorldSpace({0, 0}));
      caution->setPosition(at.x, at.y + 12);
      g_pGameMenu->addChild(caution, 100, kCautionTag);
    }
  }
  // With one or none left, or with isGemDownPuase set, the period and its caution picture still
  // run but the count is not frozen.
  if (m_iRemain > 1 && !isGemDownPuase) {
    m_bDouble = true;
    tv::Node *rightPanel =
        g_pGameLogic && g_pGameLogic->m_pRightPanel ? g_pGameLogic->m_pRightPanel->getParent() : nullptr;
    if (m_pAlarm) // the emptied alarm of an earlier period
      m_pAlarm->removeFromParent();
    m_pAlarm = nullptr;
    if (rightPanel && tv::ArmatureDataManager::shared().addArmatureFileInfo("fx_ued/fx_ued.json") &&
        (m_pAlarm = tv::Armature::create("fx_ued"))) {
      m_pAlarm->setPosition(555, 505);
      m_pAlarm->setScale(0.7f);
      rightPanel->addChild(m_pAlarm);
      m_pAlarm->getAnimation()->play("alarm", 1);
    }
  }
}

void GameTimer::update(float) {
  if (g_pGameMenu)
    g_pGameMenu->StateTimer(static_cast<float>(m_iRemain), g_pGameMenu->m_pTimeBarMark);
  if (m_iDoubleRemain < 1)
    return;
  // Measured from the start time instead of summing frame times, so slow frames cannot stretch the
  // period. Elapsed time is cut to whole seconds: after 14.9 of 15 seconds 1 is still left.
  int elapsed =
      static_cast<int>((milliseconds(tv::Clock::timeOfDay()) - milliseconds(m_tvDoubleStart)) / 1000);
  m_iDoubleRemain = m_iDoubleTime - elapsed;
  if (m_iDoubleRemain >= 1)
    return;
  if (g_pGameMenu)
    g_pGameMenu->removeChildByTag(kCautionTag);
  m_bDouble = false;
  if (m_pAlarm) {
    m_pAlarm->getAnimation()->stop();
    // The emptied alarm stays attached, and m_pAlarm keeps pointing at it, until the next period
    // replaces it.
    m_pAlarm->removeAllChildren();
  }
}
