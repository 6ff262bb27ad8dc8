// The shake, wobble and slide action, which puts its node back where it stood.
#include "game/stage/ShakeAction.h"

#include "engine/scene/Node.h"
#include "game/board/DecorationRandom.h"

namespace {
// The tick counts update calls, not seconds, so how often the node jumps follows the frame rate.
constexpr int kEvery = 4, kTickWrap = 100;
}

ShakeAction *ShakeAction::create(float duration, float strengthX, float strengthY, int mode) {
  return tv::createAutoreleased<ShakeAction>(duration, strengthX, strengthY, mode);
}

ShakeAction::ShakeAction(float duration, float strengthX, float strengthY, int mode)
    : ActionInterval(duration), m_fStrengthX(strengthX), m_fStrengthY(strengthY), m_iMode(mode) {}

ShakeAction *ShakeAction::clone() const {
  return create(getDuration(), m_fStrengthX, m_fStrengthY, m_iMode);
}

float ShakeAction::Random(float a, float b) {
  // Scales the draw by 2^31: a draw of 2^30 gives 0.5, so Random(-6, 6) returns 0.
  return a + static_cast<float>(static_cast<double>(DecorationRandom()) / 2147483648.0) * (b - a);
}

void ShakeAction::startWithTarget(tv::Node *target) {
  ActionInterval::startWithTarget(target);
  // Each offset is added to this position, not to the current one, so shakes never add up to a
  // drift.
  m_vStart = target->getPosition();
  m_iTick = 0;
}

void ShakeAction::update(float t) {
  tv::Node *target = getTarget();
  if (m_iMode == 1) {
    // With strengthX 40 the offset is 40 at t = 0, 30 at t = 0.25 and 0 at t = 1.
    target->setPosition(m_vStart +
                        tv::Vec2(m_fStrengthX - m_fStrengthX * t, m_fStrengthY - m_fStrengthY * t));
    return;
  }
  if (m_iMode != 0 && m_iMode != 2)
    return;
  if (++m_iTick > kTickWrap)
    m_iTick = 0;
  if (m_iTick % kEvery != 0)
    return;
  tv::Vec2 shake(Random(-m_fStrengthX, m_fStrengthX), Random(-m_fStrengthY, m_fStrengthY));
  if (m_iMode == 0) {
    target->setPosition(m_vStart + shake * t);
  } else {
    target->setPosition(m_vStart + shake);
    // From 0 the angle goes to 359.7, then 0.3, then 359.7 again.
    target->setRotation(target->getRotation() <= 180 ? 359.7f : 0.3f);
  }
}

void ShakeAction::stop() {
  // Mode 0 is strongest near t = 1, so without this the node would be left off its place.
  if (tv::Node *target = getTarget())
    target->setPosition(m_vStart);
  ActionInterval::stop();
}
