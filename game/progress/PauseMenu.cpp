// The pause layer over a stage: continue, retry, back to the map, back to the main menu.
#include "game/progress/PauseMenu.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/common/SceneSwitch.h"
#include "game/common/SoundSwitches.h"
#include "game/progress/Stamina.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GameTimer.h"
#include "game/stage/TotalLayer.h"

namespace {

// Covers a stage with a dimmed layer that swallows touches and wires four layout buttons to their
// handlers. Each handler first passes its event through touchUp, so it acts once per finished tap
// and with the click sound. Continuing wakes the paused nodes and closes only this menu, while the
// other three ways go through leaveStage and then switch to another screen. Anything needed from
// the stage or from this menu has to be read before leaveStage, and the music is settled before it
// too.
constexpr int kContinueButton = 55480, kRetryButton = 55489, kMapButton = 55502, kHomeButton = 55505;
// The stage goes, whatever comes after it (this menu with it).
void leaveStage() {
  // The director is resumed before the stage is left, so a pause still in force does not carry
  // over and freeze the screen that follows.
  tv::Director &director = tv::Director::shared();
  director.purgeCachedData();
  director.resume();
  SceneSwitch::GameLeaveScene(kStageScreen);
}

void leaveStage(int next) {
  leaveStage();
  SceneSwitch::GameSwitchScene(next);
}

void playHomeMusic(bool toMap) {
  // A value of 0 in isMusicOpen means that music is on. With music off the function returns here,
  // so isInitBlackMusic keeps its value even on the way to the map.
  if (isMusicOpen != 0)
    return;
  tv::AudioEngine::shared().stopBackgroundMusic();
  if (toMap)
    isInitBlackMusic = 0;
  PlayBackgroundMusic("sound/music/home.mp3", true);
}

bool touchUp(tv::ui::Widget::TouchEventType type) {
  // Began and move events arrive at the same listener. Letting them through would run a handler
  // several times in one tap.
  if (type != tv::ui::Widget::TouchEventType::Ended)
    return false;
  PlayEffectSound("sound/effect/SE_Positive.mp3");
  return true;
}

} // namespace

PauseMenu *PauseMenu::create() {
  return tv::createAutoreleased<PauseMenu>();
}

PauseMenu::PauseMenu() {
  setName("PauseMenu");
  tv::Size win = tv::Director::shared().getWinSize();
  addChild(tv::LayerColor::create({0, 0, 0, 200}, win.width, win.height));
  auto *listener = tv::EventListenerTouchOneByOne::create();
  // Swallowing works only together with onTouchBegan returning true: the touch is then claimed
  // here and does not reach the stage below. The buttons are drawn above this layer, so in scene
  // graph order they still get their touches first.
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](tv::Touch *, tv::Event *) { return true; };
  tv::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

  if (!(m_pLayout = tv::ui::LayoutReader::load("UI/menu.json")))
    return;
  m_pLayout->setAnchorPoint({0.5f, 0.5f});
  m_pLayout->setPosition(win.width / 2, win.height / 2);
  addChild(m_pLayout);
  using Handler = void (PauseMenu::*)(tv::ui::Widget *, tv::ui::Widget::TouchEventType);
  auto bind = [this](int tag, Handler handler) {
    // A tag that the layout lacks is passed over, leaving the other buttons working.
    if (tv::ui::Widget *button = tv::ui::seekWidgetByTag(m_pLayout, tag)) {
      button->setTouchEnabled(true);
      button->addTouchEventListener(
          [this, handler](tv::ui::Widget *w, tv::ui::Widget::TouchEventType t) { (this->*handler)(w, t); });
    }
  };
  bind(kContinueButton, &PauseMenu::BackCallback);
  bind(kRetryButton, &PauseMenu::RetryCallback);
  bind(kMapButton, &PauseMenu::BackStage);
  bind(kHomeButton, &PauseMenu::MenuCallback);
}

void PauseMenu::BackCallback(tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
  if (!touchUp(type))
    return;
  // The HUD was paused with the board; its pause button must work again.
  for (tv::Node *node : {static_cast<tv::Node *>(g_pGameLogic), static_cast<tv::Node *>(g_pGameMenu),
                         static_cast<tv::Node *>(g_pGameTimer), static_cast<tv::Node *>(this)})
    if (node)
      node->resume();
  if (isMusicOpen == 0)
    tv::AudioEngine::shared().resumeBackgroundMusic();
  // While m_bStageRunning is false the timer's update stays unscheduled, so closing the menu does
  // not set it going.
  if (g_pGameTimer && g_pGameLogic && g_pGameLogic->m_bStageRunning)
    g_pGameTimer->scheduleUpdate();
  isPuase = false;
  SceneSwitch::GameLeaveScene(kPauseScreen);
}

void PauseMenu::RetryCallback(tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
  if (!touchUp(type) || !g_pOtherData)
    return;
  // A false result means no point was spent, so the stage stays in place and the player gets the
  // purchase screen or the low-stamina picture instead. The tag check keeps repeated taps from
  // stacking pictures.
  if (!SpendStaminaPoint()) {
    if (IsOnlineMode()) {
      SceneSwitch::GameSwitchScene(kBuyStaminaOnStageScreen);
    } else if (!getChildByTag(kLowStaminaTag)) {
      if (tv::Sprite *low = tv::Sprite::create("UI/main/main_low_icon.png")) {
        tv::Size win = tv::Director::shared().getWinSize();
        low->setPosition(win.width / 2, win.height / 2 + 115);
        addChild(low, 100, kLowStaminaTag);
      }
    }
    return;
  }
  if (isMusicOpen == 0)
    tv::AudioEngine::shared().stopBackgroundMusic();
  // Copied by value while the stage still exists, because leaveStage takes it away before the
  // choice is used.
  const StageChoice stage = g_pGTotalLayer ? g_pGTotalLayer->Stage() : StageChoice{};
  leaveStage();
  SceneSwitch::GameSwitchScene(kStageScreen, stage);
}

void PauseMenu::BackStage(tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
  if (!touchUp(type))
    return;
  playHomeMusic(true);
  leaveStage(kMapScreen);
}

void PauseMenu::MenuCallback(tv::ui::Widget *, tv::ui::Widget::TouchEventType type) {
  if (!touchUp(type))
    return;
  // The result is ignored on purpose of the flow: a player with no points can still go to the main
  // menu.
  if (g_pOtherData)
    SpendStaminaPoint(); // none when none is left
  playHomeMusic(false);
  leaveStage(kMainMenuScreen);
}
