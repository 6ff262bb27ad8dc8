// The mode the run plays in, and how Play enters one.
#include "game/common/PlayMode.h"

int m_iConOrLockMode = 0;
int g_iPlayMode = 0;
