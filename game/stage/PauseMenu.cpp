/*
 * Hands out the pause layer autoreleased; its constructor adds nothing.
 */
#include "game/stage/PauseMenu.h"

PauseMenu *PauseMenu::create() {
  return tv::createAutoreleased<PauseMenu>();
}

PauseMenu::PauseMenu() {}
