#pragma once

#include "engine/scene/Layer.h"

// The pause menu of a stage.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class PauseMenu : public tv::Layer {
public:
  static PauseMenu *create();
  PauseMenu();
};
