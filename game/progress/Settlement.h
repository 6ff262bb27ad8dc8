#pragma once

#include "engine/scene/Layer.h"

// The results of a stage: score, stars, rewards, next, replay and menu.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class Settlement : public tv::Layer {
public:
  static Settlement *create();
  Settlement();

protected:
  ~Settlement() override;
};

extern Settlement *g_pSettlement;
