#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureData.h"
#include "engine/anim/Bone.h"
#include "engine/base/Ptr.h"
#include "engine/scene/Node.h"

namespace tv {

// A skeletal animation on screen: the bones of an armature of a loaded
// description file, posed by its ArmatureAnimation while the node is in the
// running scene. The armature's origin lies at the node's position: the
// content size is the box around the displays at the default pose, and the
// anchor point is where the origin lies in that box.
class Armature : public Node {
public:
  // Null (one log line) when no loaded description file has that armature.
  static Armature *create(const std::string &name);
  explicit Armature(std::shared_ptr<const ArmatureData> data);

  // Where nothing looks at the bones between frames (a headless run draws nothing), a frame
  // leaves their pose for when they are drawn or looked up with getBone, or for
  // applyPendingPoses(). Off by default: every frame poses them.
  static void setPosedWhenSeen(bool on);
  static void applyPendingPoses();

  ArmatureAnimation *getAnimation() const { return animation_.get(); }
  // Null when the armature has no such bone.
  Bone *getBone(const std::string &name) const;
  // In the order of the description, parents first.
  const std::vector<Ptr<Bone>> &getBones() const { return bones_; }
  const ArmatureData &getArmatureData() const { return *data_; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void visit(Renderer &renderer, const AffineTransform &parentToWorld) override;

protected:
  ~Armature() override;

private:
  void fitContentToDisplays(Node &skeleton);

  std::shared_ptr<const ArmatureData> data_;
  std::vector<Ptr<Bone>> bones_;
  std::unique_ptr<ArmatureAnimation> animation_;
  bool listed_ = false; // among the armatures whose pose waits
};

} // namespace tv
