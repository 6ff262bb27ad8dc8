#pragma once

#include "engine/scene/Layer.h"

// The shop's quantity dialog.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class Storetwo : public tv::Layer {
public:
  static Storetwo *create();
  Storetwo();

protected:
  ~Storetwo() override;
};

extern Storetwo *g_psotretwo;
