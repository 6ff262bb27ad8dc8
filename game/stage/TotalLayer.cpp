// The layer that is a stage: the HUD, the board, the timer and the goal panel built in their
// order, and the finished stage handed over to the results.
#include "game/stage/TotalLayer.h"

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/SceneSwitch.h"
#include "game/save/CareerData.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GameMenuKeepOut.h"
#include "game/stage/GameTimer.h"
#include "game/stage/PassCondition.h"
#include "game/stagedata/StageRecords.h"

TotalLayer *g_pGTotalLayer = nullptr;
int iGameCount = 0;
bool g_bSkipIntro = false;

namespace {

enum StagePart { kHudTag = 13, kBoardTag = 12, kTimerTag = 14, kKeepOutTag = 15, kTimerDigitsWidget = 1318 };

} // namespace

TotalLayer *TotalLayer::create(const StageChoice &stage) {
  return tv::createAutoreleased<TotalLayer>(stage);
}

TotalLayer::TotalLayer(const StageChoice &stage) : m_stage(stage), m_fStartTime(tv::Clock::now()) {
  g_pGTotalLayer = this;
  tv::Size win = tv::Director::shared().getWinSize();
  if (tv::Sprite *background = tv::Sprite::create("BG/bg01.jpg")) {
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);
  }
  // The board reads the HUD while it is built, and the timer reads both.
  GameMenu *hud = GameMenu::create();
  addChild(hud, 4, kHudTag);
  GameLogic *board = m_pBoard = GameLogic::create(EquippedWeapon(), hud->m_iLoadedBullet);
  addChild(board, 3, kBoardTag);
  GameTimer *timer = GameTimer::create();
  hud->addChild(timer, 4, kTimerTag);
  board->AddListener(hud);
  board->AddListener(timer);
  board->ShowOn(hud);
  board->WatchLimit(&timer->m_iRemain);
  board->WatchLoadedShots(&hud->m_iLoadedBullet);
  addChild(GameMenuKeepOut::create(), 10, kKeepOutTag);
  timer->DrawTimerImage(tv::ui::seekWidgetByTag(hud, kTimerDigitsWidget));
  if (g_bSkipIntro)
    PassCondition::StartWithoutIntro();
  else
    addChild(PassCondition::create(), 20, kGoalPanelScreen);
  scheduleUpdate();
}

void TotalLayer::update(float) {
  GameLogic *board = g_pGameLogic;
  if (!board || !board->m_bStageOver || !board->IsMoveEliminate() || !board->m_bBonusAllowed ||
      !board->m_bResultShown)
    return;
  if (g_pGameTimer)
    g_pGameTimer->m_bDouble = false;
  iGameCount = board->m_iStageScore;
  CareerStagePlayed(tv::Clock::now() - m_fStartTime);
  // Decided before the results are built, since they read it.
  if (gCurrentcheckpoint.iTime != 0)
    isCleaRance = rules::StarsFor(gCurrentcheckpoint, iGameCount) > 0;
  unscheduleUpdate();
  tv::Director &director = tv::Director::shared();
  director.purgeCachedData();
  director.resume(); // the pause menu may have paused it
  // Leaving removes this layer: nothing of it is used after.
  const StageChoice stage = m_stage;
  SceneSwitch::GameLeaveScene(kStageScreen);
  SceneSwitch::GameSwitchScene(kResultsScreen, stage);
}

TotalLayer::~TotalLayer() {
  // The board may be held a little longer; what it watches goes now.
  m_pBoard->ShowOn(nullptr);
  m_pBoard->WatchLimit(nullptr);
  m_pBoard->WatchLoadedShots(nullptr);
  if (g_pGTotalLayer == this)
    g_pGTotalLayer = nullptr;
}
