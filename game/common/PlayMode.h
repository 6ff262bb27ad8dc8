#pragma once

// The mode the game runs in: 0 before any choice, 1 networked, 2 local.
extern int m_iConOrLockMode;

// How Play enters a mode, from the command line: 0 the networked mode, offering the local
// one on the home screen when the service cannot be reached; 1 the networked mode only;
// 2 the local mode at once.
extern int g_iPlayMode;
