#include "game/collection/Storetwo.h"

Storetwo *g_psotretwo = nullptr;

Storetwo *Storetwo::create() {
  return tv::createAutoreleased<Storetwo>();
}

Storetwo::Storetwo() {
  g_psotretwo = this;
}

Storetwo::~Storetwo() {
  if (g_psotretwo == this)
    g_psotretwo = nullptr;
}
