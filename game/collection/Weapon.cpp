#include "game/collection/Weapon.h"

Weapon *g_pWeapon = nullptr;

Weapon *Weapon::create() {
  return tv::createAutoreleased<Weapon>();
}

Weapon::Weapon() {
  g_pWeapon = this;
}

Weapon::~Weapon() {
  if (g_pWeapon == this)
    g_pWeapon = nullptr;
}
