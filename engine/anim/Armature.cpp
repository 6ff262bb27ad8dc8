/*
 * Builds a tree of bones from a loaded description, sizes the node around their displays and
 * advances the animation each frame. Bones are posed at once, or, with posedWhenSeen on, when
 * visit(), getBone() or applyPendingPoses() needs them. posesWaiting holds plain pointers, and
 * listed_ tells whether an armature is among them.
 */
#include "engine/anim/Armature.h"

#include <optional>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/res/SpriteFrameCache.h"

namespace tv {

namespace {

bool posedWhenSeen = false;
// The armatures whose last frame left the pose for later.
std::vector<Armature *> posesWaiting;

} // namespace

void Armature::setPosedWhenSeen(bool on) {
  posedWhenSeen = on;
  if (!on)
    applyPendingPoses();
}

void Armature::applyPendingPoses() {
  std::vector<Armature *> waiting;
  waiting.swap(posesWaiting);
  for (Armature *armature : waiting) {
    // Cleared along with the list, so a later frame can queue the armature again.
    armature->listed_ = false;
    armature->animation_->applyPendingPose();
  }
}

Armature *Armature::create(const std::string &name) {
  std::shared_ptr<const ArmatureData> data = ArmatureDataManager::shared().getArmatureData(name);
  if (!data) {
    log("Armature: no loaded description file has an armature '%s'", name.c_str());
    return nullptr;
  }
  return createAutoreleased<Armature>(std::move(data));
}

Armature::Armature(std::shared_ptr<const ArmatureData> data)
    : data_(std::move(data)), animation_(std::make_unique<ArmatureAnimation>(*this)) {
  // Loading is a no-op for sheets already there, and brings back frames a cache purge dropped.
  for (const std::string &sheet : data_->sheets)
    SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);

  // The bones hang from an inner node that moves the displays' box into the content rectangle.
  // A skeleton fades and tints as one: every bone passes both on to its displays.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  Node *skeleton = Node::create();
  skeleton->setCascadeOpacityEnabled(true);
  skeleton->setCascadeColorEnabled(true);
  addChild(skeleton);
  for (const BoneData &boneData : data_->bones) {
    Bone *bone = Bone::create(boneData);
    // A parent index points into bones_ as filled so far, so parents must come before their
    // children in the description.
    Node *parent = boneData.parent < 0 ? skeleton : bones_[boneData.parent].get();
    parent->addChild(bone, boneData.z);
    // Appended in description order: getBone() relies on bones_[i] belonging to data_->bones[i].
    bones_.emplace_back(bone);
  }
  fitContentToDisplays(*skeleton);
}

Armature::~Armature() {
  // A destroyed armature must not stay in the list, where applyPendingPoses() would still use its
  // pointer.
  if (listed_)
    std::erase(posesWaiting, this);
}

void Armature::fitContentToDisplays(Node &skeleton) {
  std::optional<Rect> box;
  for (const Ptr<Bone> &bone : bones_) {
    Sprite *display = bone->getDisplay();
    if (!display)
      continue;
    AffineTransform toSkeleton = display->getNodeToParentTransform();
    // Climbs from the bone to just below the skeleton, so the box is measured in the skeleton's
    // own space.
    for (const Node *node = bone.get(); node != &skeleton; node = node->getParent())
      toSkeleton = node->getNodeToParentTransform() * toSkeleton;
    const Size &size = display->getContentSize();
    Rect rect = toSkeleton.apply(Rect(0, 0, size.width, size.height));
    box = box ? box->unite(rect) : rect;
  }
  if (!box)
    return;
  // A box from (-20, -10) sized 50 × 40 moves the skeleton to (20, 10) and gives the anchor (0.4,
  // 0.25), the same point. A side of zero length gets 0 instead of a division by zero.
  skeleton.setPosition(-box->origin);
  setContentSize(box->size);
  setAnchorPoint({box->size.width > 0 ? -box->minX() / box->size.width : 0,
                  box->size.height > 0 ? -box->minY() / box->size.height : 0});
}

Bone *Armature::getBone(const std::string &name) const {
  // Brings the bones up to the latest frame before one is handed out; the armature stays listed
  // until the next applyPendingPoses().
  animation_->applyPendingPose();
  for (size_t i = 0; i < bones_.size(); ++i)
    if (data_->bones[i].name == name)
      return bones_[i].get();
  return nullptr;
}

void Armature::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void Armature::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void Armature::update(float dt) {
  animation_->update(dt, !posedWhenSeen);
  // Several frames without a pose still leave a single entry in the list.
  if (animation_->isPosePending() && !listed_) {
    listed_ = true;
    posesWaiting.push_back(this);
  }
}

void Armature::visit(Renderer &renderer, const AffineTransform &parentToWorld) {
  // Must come before Node::visit(), which goes on to the bones.
  animation_->applyPendingPose();
  Node::visit(renderer, parentToWorld);
}

} // namespace tv
