#pragma once

#include "engine/action/Action.h"
#include "engine/anim/Animation.h"
#include "engine/base/Ptr.h"

namespace tv {

class Sprite;

// Plays an Animation on a Sprite: frame i of each pass shows from i × delay to
// (i + 1) × delay, and the last frame stays when the action ends. Lasts frames ×
// delay × loops seconds. On a target that is not a sprite it does nothing.
class Animate : public ActionInterval {
public:
  // Null without an animation or when it has no frames.
  static Animate *create(Animation *animation);
  explicit Animate(Animation *animation);

  Animation *getAnimation() const { return animation_.get(); }

  Animate *clone() const override;
  void startWithTarget(Node *target) override;
  void update(float t) override;
  // Puts the sprite's earlier frame back when the animation asks for it.
  void stop() override;

private:
  Ptr<Animation> animation_;
  Sprite *sprite_ = nullptr; // the target as a sprite, from the start to the stop
  Ptr<SpriteFrame> originalFrame_;
  int shownIndex_ = -1;
};

} // namespace tv
