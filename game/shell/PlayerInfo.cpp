#include "game/shell/PlayerInfo.h"

PlayerInfo *PlayerInfo::create() {
  return tv::createAutoreleased<PlayerInfo>();
}

PlayerInfo::PlayerInfo() {}
