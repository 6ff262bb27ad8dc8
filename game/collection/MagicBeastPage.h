#pragma once

#include "engine/scene/Layer.h"

// The beast-card page: the squad of four and the upgrades.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class MagicBeastPage : public tv::Layer {
public:
  static MagicBeastPage *create();
  MagicBeastPage();

protected:
  ~MagicBeastPage() override;
};

extern MagicBeastPage *g_pMagicBeastPage;
