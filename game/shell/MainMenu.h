#pragma once

#include "engine/scene/Layer.h"

// The home screen.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class MainMenu : public tv::Layer {
public:
  static MainMenu *create();
  MainMenu();

protected:
  ~MainMenu() override;
};

extern MainMenu *g_pMainMenu;

// The mode the game runs in: 0 before any choice, 1 networked, 2 local.
extern int m_iConOrLockMode;
