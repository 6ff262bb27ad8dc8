/*
 * Creates the layer through the engine's autoreleasing helper; the constructor body is empty.
 */
#include "game/online/MyRank.h"

MyRank *MyRank::create() {
  return tv::createAutoreleased<MyRank>();
}

MyRank::MyRank() {}
