#pragma once

#include "engine/scene/Layer.h"

// The player profile: name and avatar.
// For now the least layer navigation needs: it exists under its tag and shows nothing.
class PlayerInfo : public tv::Layer {
public:
  static PlayerInfo *create();
  PlayerInfo();
};
