#include "game/progress/Settlement.h"

Settlement *g_pSettlement = nullptr;

Settlement *Settlement::create() {
  return tv::createAutoreleased<Settlement>();
}

Settlement::Settlement() {
  g_pSettlement = this;
}

Settlement::~Settlement() {
  if (g_pSettlement == this)
    g_pSettlement = nullptr;
}
