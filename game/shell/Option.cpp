#include "game/shell/Option.h"

Option *Option::create() {
  return tv::createAutoreleased<Option>();
}

Option::Option() {}
