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
