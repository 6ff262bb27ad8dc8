#pragma once

#include "engine/action/ActionInterval.h"

// Shakes, wobbles or slides a node around where it stood when the action started, and
// puts it back there when the action stops (also when stopped early).
//   mode 0: a shake every fourth frame that grows over the duration;
//   mode 1: slides from the offset (strengthX, strengthY) back to its place;
//   mode 2: a full-strength shake every fourth frame, with a slight rocking turn.
class ShakeAction : public tv::ActionInterval {
public:
  static ShakeAction *create(float duration, float strengthX, float strengthY, int mode);
  ShakeAction(float duration, float strengthX, float strengthY, int mode);

  ShakeAction *clone() const override;
  void startWithTarget(tv::Node *target) override;
  void update(float t) override;
  void stop() override;

  tv::Vec2 m_vStart;
  float m_fStrengthX, m_fStrengthY;
  int m_iMode;
  int m_iTick = 0;

private:
  // Uniform in [a, b).
  static float Random(float a, float b);
};
