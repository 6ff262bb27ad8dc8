#pragma once

// Weapon.lockWeapon: the weapon lock digits of the local save.
extern int curLockWeapon;
