#pragma once

// How the game is played: 1 networked (progress in the state string, the game service
// keeps the clock), 2 local (progress in the save tables). Set by the main menu.
extern int m_iConOrLockMode;

inline bool IsOnlineMode() {
  return m_iConOrLockMode == 1;
}
