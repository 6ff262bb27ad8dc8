#pragma once

#include "engine/action/ActionInterval.h"

// A fragment of a broken gem, chain or wood: it drifts sideways ever faster and falls
// with growing speed, and is removed from the board when the action ends. Modes above 1
// leave the fragment where it is.
class Broken : public tv::ActionInterval {
public:
  static Broken *create(float duration, float dx, float dy, int mode);
  Broken(float duration, float dx, float dy, int mode);

  Broken *clone() const override;
  Broken *reverse() const;
  void update(float t) override;
  void stop() override;

  float m_fDx, m_fDy;
  int m_iMode;
};
