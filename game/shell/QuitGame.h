#pragma once

#include "engine/scene/Layer.h"

// The quit dialog the back key opens, above every screen: No closes it, OK ends the game.
class QuitGame : public tv::Layer {
public:
  static QuitGame *create();
  QuitGame();

protected:
  ~QuitGame() override;
};

// Registers the back key on the root scene: released, it opens the quit dialog, whatever
// screen shows. Each registration adds a listener; the dialog's guard keeps it to one.
void KeyRetMen();
