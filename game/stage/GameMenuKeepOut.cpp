// An empty full-screen layer of the stage, above the board and the HUD.
#include "game/stage/GameMenuKeepOut.h"

GameMenuKeepOut *g_pGameMenuKeepOut = nullptr;

GameMenuKeepOut *GameMenuKeepOut::create() {
  g_pGameMenuKeepOut = tv::createAutoreleased<GameMenuKeepOut>();
  return g_pGameMenuKeepOut;
}

GameMenuKeepOut::~GameMenuKeepOut() {
  if (g_pGameMenuKeepOut == this)
    g_pGameMenuKeepOut = nullptr;
}
