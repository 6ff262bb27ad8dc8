/*
 * Defines the mode number that IsOnlineMode tests; it starts at 2.
 */
#include "game/shell/PlayMode.h"

int m_iConOrLockMode = 2;
