#pragma once

#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/base/Ptr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace tv {

// One bone of an armature: a node posed by the movements, holding a sprite for
// each of its displays (only the current one visible) and its child bones. The
// bone's opacity, like any node's, also dims its child bones.
class Bone : public Node {
public:
  // The bone at its default pose. A display whose picture or frame is missing
  // becomes an empty sprite, so the indices of the others stay.
  static Bone *create(const BoneData &data);
  explicit Bone(const BoneData &data);

  // Shows display `index`, or nothing for -1. A forced display stays while
  // movements key other displays, until the next unforced change. An index
  // out of range is logged and changes nothing.
  void changeDisplayByIndex(int index, bool force = false);
  int getDisplayIndex() const { return displayIndex_; }
  bool isDisplayForced() const { return forced_; }
  int getDisplayCount() const { return int(displays_.size()); }
  // The sprite shown, or null when hidden.
  Sprite *getDisplay() const { return displayIndex_ < 0 ? nullptr : displays_[displayIndex_].get(); }

  void setPose(const BonePose &pose);

protected:
  ~Bone() override = default;

private:
  void show(int index);

  std::vector<Ptr<Sprite>> displays_;
  int displayIndex_ = -1;
  bool forced_ = false;
};

} // namespace tv
