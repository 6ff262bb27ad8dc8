#pragma once

#include "engine/scene/Layer.h"

// The quit dialog the back key opens.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class QuitGame : public tv::Layer {
public:
  static QuitGame *create();
  QuitGame();
};
