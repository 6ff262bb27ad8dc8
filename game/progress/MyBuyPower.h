#pragma once

#include "engine/scene/Layer.h"

// The dialog that buys stamina points with gold.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class MyBuyPower : public tv::Layer {
public:
  static MyBuyPower *create();
  MyBuyPower();
};
