#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// A looping frame animation of vines decorating a page: set n (1..13) of the
// "zhuangshi" sheets, twelve frames at 0.15 s, at `position` in `parent`.
class VinesAnim : public tv::Ref {
public:
  VinesAnim(tv::Node *parent, tv::Vec2 position, int n);
  ~VinesAnim() override;

  // The set shown, after clamping.
  int GetSet() const { return m_iSet; }
  // The animated picture, or null when the sheet is missing.
  tv::Sprite *GetSprite() const { return m_pSprite; }

private:
  int m_iSet;
  tv::Sprite *m_pSprite = nullptr; // retained once by the loader
};
