#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace tv {

// A bone's transform and opacity, relative to its parent bone.
struct BonePose {
  float x = 0, y = 0;
  float rotation = 0; // degrees, clockwise
  float scaleX = 1, scaleY = 1;
  float opacity = 255;

  bool operator==(const BonePose &) const = default;
};

// One picture a bone can show: an asset picture or a sprite frame of a sheet,
// its centre at `offset` from the bone's origin.
struct DisplayData {
  bool isFrame = false;
  std::string name;
  Vec2 offset;
};

struct BoneData {
  std::string name;
  int parent = -1; // index of the parent bone, always an earlier one; -1 for a root bone
  int z = 0;       // drawing order among the bone's siblings
  BonePose pose;   // the default pose
  std::vector<DisplayData> displays;
  int display = -1; // shown at the default pose; -1 hidden
};

struct BoneKey {
  int frame = 0;
  BonePose pose;
  bool tween = true;          // false holds this pose until the next key
  std::optional<int> display; // unset leaves the display as it is
};

// One bone's keys in one movement, by increasing frame.
struct BoneTrack {
  std::vector<BoneKey> keys;

  // Interpolated between the keys around `frame`; the first or last key outside them.
  BonePose poseAt(double frame) const;
  // The last key at or before `frame` that sets the display, or null.
  const BoneKey *displayKeyAt(double frame) const;
};

struct FrameEvent {
  int frame = 0;
  std::string name;
};

struct MovementData {
  std::string name;
  int duration = 1; // frames
  float frameRate = 24;
  bool loop = false;
  std::vector<BoneTrack> tracks;  // one per bone; an empty track leaves the bone at its default pose
  std::vector<FrameEvent> events; // by increasing frame
};

// One armature of a description file: its bones (parents first), its movements
// and the sheets its frame displays come from.
struct ArmatureData {
  std::string name;
  std::vector<std::string> sheets;
  std::vector<BoneData> bones;
  std::vector<MovementData> movements;

  // Null when there is no such movement.
  const MovementData *findMovement(const std::string &movement) const;
};

// The armatures of a description file (format in assets/README.md), or nothing
// and one log line naming the first problem. `file` names the file in that line.
std::optional<std::vector<std::shared_ptr<const ArmatureData>>> parseArmatureFile(const std::string &text,
                                                                                  const std::string &file);

} // namespace tv
