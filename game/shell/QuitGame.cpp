#include "game/shell/QuitGame.h"

QuitGame *QuitGame::create() {
  return tv::createAutoreleased<QuitGame>();
}

QuitGame::QuitGame() {}
