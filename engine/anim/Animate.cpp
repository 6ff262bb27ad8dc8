/*
 * Turns the fraction of an interval action into a frame index and shows that frame on the target
 * sprite. The start remembers the sprite and its frame, update() changes the frame when the index
 * changes, and stop() may restore the old one.
 */
#include "engine/anim/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace tv {

Animate *Animate::create(Animation *animation) {
  if (!animation || animation->getFrames().empty())
    return nullptr;
  return createAutoreleased<Animate>(animation);
}

Animate::Animate(Animation *animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())),
      animation_(animation) {}

Animate *Animate::clone() const {
  return createAutoreleased<Animate>(animation_.get());
}

void Animate::startWithTarget(Node *target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite *>(target);
  originalFrame_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
  // No index equals -1, so the first update after a start or restart sets its frame.
  shownIndex_ = -1;
}

void Animate::update(float t) {
  Sprite *sprite = sprite_;
  if (!sprite)
    return;
  const auto &frames = animation_->getFrames();
  int count = static_cast<int>(frames.size());
  if (count == 0)
    return;
  int units = count * static_cast<int>(animation_->getLoops());
  // The slack keeps a frame boundary reached by summed frame times (6 × 1/60 for
  // 0.1 s) from landing a hair short of it.
  int unit = static_cast<int>(std::floor(t * static_cast<float>(units) + 1e-4f));
  // With 3 frames and 2 loops, t = 0.7 gives unit 4 and index 1; t = 1 gives unit 6, which must
  // stay on index 2 instead of wrapping to 0.
  int index = unit >= units ? count - 1 : unit % count;
  if (index != shownIndex_) {
    shownIndex_ = index;
    sprite->setSpriteFrame(frames[index].get());
  }
}

void Animate::stop() {
  if (sprite_ && getTarget() && originalFrame_ && animation_->getRestoreOriginalFrame())
    sprite_->setSpriteFrame(originalFrame_.get());
  originalFrame_.reset();
  sprite_ = nullptr;
  ActionInterval::stop();
}

} // namespace tv
