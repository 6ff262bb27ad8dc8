#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// A beast's description on its attribute panel: a picture seen through a window that the
// finger drags up and down, springing back to its limits when let go.
class MagicBeastWord : public tv::Node {
public:
  static constexpr float kWidth = 250, kHeight = 150;

  static MagicBeastWord *create(int cardIndex);
  explicit MagicBeastWord(int cardIndex);

  bool onTouchBegan(tv::Vec2 world);
  void onTouchMoved(tv::Vec2 world);
  void onTouchEnded();

  tv::Sprite *m_pPicture = nullptr;

private:
  // How far above its rest the picture may be dragged, and where it settles at most.
  float DragLimit() const;
  float ReleaseLimit() const;

  int m_iCardIndex = 0;
  float m_fLastY = 0;
};
