#include "game/shell/GameLogo.h"

GameLogo *g_pGameLogo = nullptr;

GameLogo *GameLogo::create() {
  return tv::createAutoreleased<GameLogo>();
}

GameLogo::GameLogo() {
  g_pGameLogo = this;
}

GameLogo::~GameLogo() {
  if (g_pGameLogo == this)
    g_pGameLogo = nullptr;
}
