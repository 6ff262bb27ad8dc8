// The squad of beasts, four slots.
#include "game/collection/MagicBeastMessage.h"

int g_pMagicBeastMessage[4][3] = {};
