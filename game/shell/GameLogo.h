#pragma once

#include "engine/scene/Layer.h"

// The logo shown while the game starts.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class GameLogo : public tv::Layer {
public:
  static GameLogo *create();
  GameLogo();

protected:
  ~GameLogo() override;
};

extern GameLogo *g_pGameLogo;
