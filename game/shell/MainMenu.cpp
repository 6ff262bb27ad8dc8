#include "game/shell/MainMenu.h"

MainMenu *g_pMainMenu = nullptr;
int m_iConOrLockMode = 0;

MainMenu *MainMenu::create() {
  return tv::createAutoreleased<MainMenu>();
}

MainMenu::MainMenu() {
  g_pMainMenu = this;
}

MainMenu::~MainMenu() {
  if (g_pMainMenu == this)
    g_pMainMenu = nullptr;
}
