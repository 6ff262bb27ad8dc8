#include "game/stage/TotalLayer.h"

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/UIHelper.h"
#include "game/board/GameLogic.h"
#include "game/stage/GameMenu.h"
#include "game/stage/GameMenuKeepOut.h"
#include "game/stage/GameTimer.h"

TotalLayer *g_pGTotalLayer = nullptr;
int iGameCount = 0;

namespace {

enum Tag { kMenuTag = 13, kBoardTag = 12, kTimerTag = 14, kKeepOutTag = 15, kTimerDigitsWidget = 1318 };

} // namespace

TotalLayer *TotalLayer::create() {
  return tv::createAutoreleased<TotalLayer>();
}

TotalLayer::TotalLayer() {
  g_pGTotalLayer = this;
  tv::Size win = tv::Director::shared().getWinSize();
  if (tv::Sprite *background = tv::Sprite::create("BG/bg01.jpg")) {
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 0);
  }
  // The board reads the HUD while it is built, and the timer reads both.
  addChild(GameMenu::create(), 4, kMenuTag);
  addChild(GameLogic::create(), 3, kBoardTag);
  g_pGameMenu->addChild(GameTimer::create(), 4, kTimerTag);
  addChild(GameMenuKeepOut::create(), 10, kKeepOutTag);
  g_pGameTimer->DrawTimerImage(tv::ui::seekWidgetByTag(g_pGameMenu, kTimerDigitsWidget));
}

TotalLayer::~TotalLayer() {
  if (g_pGTotalLayer == this)
    g_pGTotalLayer = nullptr;
}
