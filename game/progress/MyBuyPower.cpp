#include "game/progress/MyBuyPower.h"

MyBuyPower *MyBuyPower::create() {
  return tv::createAutoreleased<MyBuyPower>();
}

MyBuyPower::MyBuyPower() {}
