#pragma once

#include "engine/scene/Layer.h"

// The stage popup on the world map: the stamina check, the leaderboard and the start.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class MyRank : public tv::Layer {
public:
  static MyRank *create();
  MyRank();
};
