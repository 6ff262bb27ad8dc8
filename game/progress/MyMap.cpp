#include "game/progress/MyMap.h"

MyMap *g_pMyMap = nullptr;

MyMap *MyMap::create() {
  return tv::createAutoreleased<MyMap>();
}

MyMap::MyMap() {
  g_pMyMap = this;
}

MyMap::~MyMap() {
  if (g_pMyMap == this)
    g_pMyMap = nullptr;
}
