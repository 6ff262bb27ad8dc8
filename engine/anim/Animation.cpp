/*
 * Builds the frame list that Animate plays, with the add and loop setters guarding its content.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

namespace tv {

Animation *Animation::create() {
  return createAutoreleased<Animation>();
}

Animation *Animation::createWithSpriteFrames(const std::vector<SpriteFrame *> &frames, float delay,
                                             unsigned loops) {
  // Going through addSpriteFrame drops null frames, which then take no time: three pointers with
  // one null at 0.2 s make a pass of 0.4 s.
  Animation *animation = create();
  for (SpriteFrame *frame : frames)
    animation->addSpriteFrame(frame);
  animation->setDelayPerUnit(delay);
  animation->setLoops(loops);
  return animation;
}

void Animation::addSpriteFrame(SpriteFrame *frame) {
  if (frame)
    frames_.emplace_back(frame);
}

void Animation::setLoops(unsigned loops) {
  loops_ = std::max(loops, 1u);
}

} // namespace tv
