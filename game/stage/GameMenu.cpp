#include "game/stage/GameMenu.h"

#include "game/board/GameLogic.h"

GameMenu *g_pGameMenu = nullptr;

GameMenu *GameMenu::create() {
  return tv::createAutoreleased<GameMenu>();
}

GameMenu::GameMenu() {
  g_pGameMenu = this;
  LoadMenu();
}

GameMenu::~GameMenu() {
  if (g_pGameMenu == this)
    g_pGameMenu = nullptr;
}

void GameMenu::LoadMenu() {
  // A new stage starts unpaused, whatever the last one left behind.
  isPuase = false;
  isGemDownPuase = false;
}

void GameMenu::UpDateTask() {
  // The goal numbers live on the HUD's goal display, which this HUD does not draw yet.
}

void GameMenu::StateTimer(float, tv::Sprite *mark) {
  // The limit bar is not drawn by this HUD yet; only the mark's part is done.
  if (mark)
    mark->setVisible(false);
}
