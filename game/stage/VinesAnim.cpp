// The looping vine animation that decorates a page.
#include "game/stage/VinesAnim.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "game/common/DrawFunction.h"

namespace {
constexpr int kSets = 13, kFrames = 12;
constexpr float kFrameTime = 0.15f;
} // namespace

// Clamped before any path is built: 0 gives set 1 and 20 gives set 13.
VinesAnim::VinesAnim(tv::Node *parent, tv::Vec2 position, int n) : m_iSet(std::clamp(n, 1, kSets)) {
  // Set 3 gives "zhuangshi/3/3_COMP_", the common stem of the .plist and .png.
  std::string sheet = tv::format("zhuangshi/%d/%d_COMP_", m_iSet, m_iSet);
  tv::Ptr<DrawFunction> draw(DrawFunction::create());
  m_pSprite =
      draw->LoadAnimationSpriteToPlist(sheet + ".plist", sheet + ".png", tv::format("%d_COMP_", m_iSet), 0,
                                       kFrames, 0, nullptr, nullptr, nullptr, kFrameTime);
  // Without a parent the sprite is still loaded and kept, just not placed.
  if (m_pSprite && parent) {
    m_pSprite->setPosition(position);
    parent->addChild(m_pSprite);
  }
}

VinesAnim::~VinesAnim() {
  // Gives back the loader's retain.
  DrawFunction::ReleaseAnimationSprite(&m_pSprite);
}
