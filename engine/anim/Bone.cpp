#include "engine/anim/Bone.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace tv {

Bone *Bone::create(const BoneData &data) {
  return createAutoreleased<Bone>(data);
}

Bone::Bone(const BoneData &data) {
  setName(data.name);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  for (const DisplayData &display : data.displays) {
    Sprite *sprite =
        display.isFrame ? Sprite::createWithSpriteFrameName(display.name) : Sprite::create(display.name);
    if (!sprite)
      sprite = Sprite::create();
    sprite->setPosition(display.offset);
    sprite->setVisible(false);
    // Added before any child bone, so that at equal z the child bones draw on top.
    addChild(sprite);
    displays_.emplace_back(sprite);
  }
  show(data.display);
  setPose(data.pose);
}

void Bone::changeDisplayByIndex(int index, bool force) {
  if (index < -1 || index >= getDisplayCount()) {
    log("Bone '%s': no display %d (it has %d)", getName().c_str(), index, getDisplayCount());
    return;
  }
  forced_ = force;
  show(index);
}

void Bone::show(int index) {
  // The old sprite must be hidden before displayIndex_ changes, since getDisplay() reads it.
  if (Sprite *shown = getDisplay())
    shown->setVisible(false);
  displayIndex_ = index;
  if (Sprite *shown = getDisplay())
    shown->setVisible(true);
}

void Bone::setPose(const BonePose &pose) {
  setPosition(pose.x, pose.y);
  setRotation(pose.rotation);
  setScale(pose.scaleX, pose.scaleY);
  // Most poses keep the opacity: setting it again would walk the bone's displays for nothing.
  if (const auto opacity = uint8_t(std::lround(std::clamp(pose.opacity, 0.f, 255.f)));
      opacity != getOpacity())
    setOpacity(opacity);
}

} // namespace tv
