// The local save's weapon lock digits.
#include "game/collection/WeaponLock.h"

int curLockWeapon = 0;
