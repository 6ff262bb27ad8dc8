/*
 * Keeps an action's target and progress: a start resets the progress, then each step turns frame
 * time into the fraction passed to update.
 */
#include "engine/action/Action.h"

#include <algorithm>

namespace tv {

void Action::startWithTarget(Node *target) {
  target_ = originalTarget_ = target;
}

void Action::stop() {
  target_ = nullptr;
}

void ActionInterval::startWithTarget(Node *target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float duration = getDuration();
  // Snaps to exactly 1 within the end tolerance: 0.9999995 s of 1 s already gives update(1).
  float t =
      duration > 0 && !reachedEnd() ? std::clamp(static_cast<float>(elapsed_ / duration), 0.f, 1.f) : 1.f;
  if (duration <= 0)
    elapsed_ = 0; // zero-length actions are done after their first step
  update(t);
}

void ActionInstant::startWithTarget(Node *target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  done_ = true;
  update(1);
}

} // namespace tv
