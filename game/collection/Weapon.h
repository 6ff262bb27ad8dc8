#pragma once

#include "engine/scene/Layer.h"

// The character and weapon page.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class Weapon : public tv::Layer {
public:
  static Weapon *create();
  Weapon();

protected:
  ~Weapon() override;
};

extern Weapon *g_pWeapon;
