#pragma once

#include "engine/scene/Layer.h"

// The item shop.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class StoreZero : public tv::Layer {
public:
  static StoreZero *create();
  StoreZero();

protected:
  ~StoreZero() override;
};

extern StoreZero *g_pstore;
