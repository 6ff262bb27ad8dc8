#pragma once

#include <list>

// The record a score popup is drawn from.
struct ShowScore {
  int m_iValue = 0;        // low 16 bits: a gem count; the bits above: a score
  int m_iType = 0;         // a gem kind
  std::list<int> m_lTypes; // kinds queued for popups
  int m_iNum = 0;          // gem count
};
