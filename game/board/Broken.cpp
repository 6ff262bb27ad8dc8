// The fragment action of a broken gem, chain or wooden block: it drifts and falls, then leaves
// the board.
#include "game/board/Broken.h"

#include "game/board/DecorationRandom.h"
#include "game/board/GameLogic.h"

Broken *Broken::create(float duration, float dx, float dy, int mode) {
  if (!(duration >= 0))
    return nullptr;
  return tv::createAutoreleased<Broken>(duration, dx, dy, mode);
}

Broken::Broken(float duration, float dx, float dy, int mode)
    : ActionInterval(duration), m_fDx(dx), m_fDy(dy), m_iMode(mode) {}

Broken *Broken::clone() const {
  return create(getDuration(), m_fDx, m_fDy, m_iMode);
}

Broken *Broken::reverse() const {
  return create(getDuration(), -m_fDx, -m_fDy, m_iMode);
}

void Broken::update(float) {
  if (m_iMode > 1)
    return;
  m_fDx += m_fDx > 0 ? 0.1f : -0.1f;
  m_fDy -= static_cast<float>(1 + DecorationRandom() % 2);
  getTarget()->setPosition(getTarget()->getPosition() + tv::Vec2(m_fDx, m_fDy));
}

void Broken::stop() {
  tv::Node *target = getTarget();
  const bool fallen = isDone();
  ActionInterval::stop();
  // Stopped before its end the piece stays: that is the board being cleaned up as it goes,
  // and taking a child out then would change the children being cleaned up.
  if (fallen && g_pGameLogic && target && target->getParent() == g_pGameLogic)
    g_pGameLogic->removeChild(target, true);
}
