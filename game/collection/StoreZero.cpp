#include "game/collection/StoreZero.h"

StoreZero *g_pstore = nullptr;

StoreZero *StoreZero::create() {
  return tv::createAutoreleased<StoreZero>();
}

StoreZero::StoreZero() {
  g_pstore = this;
}

StoreZero::~StoreZero() {
  if (g_pstore == this)
    g_pstore = nullptr;
}
