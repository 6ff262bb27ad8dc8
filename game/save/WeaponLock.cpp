// The local save's weapon lock digits.
#include "game/save/WeaponLock.h"

int curLockWeapon = 0;
