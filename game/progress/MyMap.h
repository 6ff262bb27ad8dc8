#pragma once

#include "engine/scene/Layer.h"

// The world map: one page per opened map with its stage buttons.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class MyMap : public tv::Layer {
public:
  static MyMap *create();
  MyMap();

protected:
  ~MyMap() override;
};

extern MyMap *g_pMyMap;
