#pragma once

#include "engine/scene/Layer.h"

// The options: music and sound switches, the player identifier.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class Option : public tv::Layer {
public:
  static Option *create();
  Option();
};
