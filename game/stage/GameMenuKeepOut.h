#pragma once

#include "engine/scene/Layer.h"

// An empty full-screen layer of the stage, above the board and the HUD.
class GameMenuKeepOut : public tv::Layer {
public:
  static GameMenuKeepOut *create();

protected:
  ~GameMenuKeepOut() override;
};

extern GameMenuKeepOut *g_pGameMenuKeepOut;
