/*
 * Defines the global for the weapon lock digits, initially 0.
 */
#include "game/collection/WeaponLock.h"

int curLockWeapon = 0;
