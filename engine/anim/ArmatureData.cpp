/*
 * Reads a JSON description file into armature data and answers questions about the result. The
 * parser goes down from file to armature, bone and movement, and each level returns false at a
 * problem, so a single bad value rejects the whole file. Bones are read before movements because
 * tracks are matched to them by index. The order and range checks made here are what the lookups
 * at the end, and the playing code, rely on.
 */
#include "engine/anim/ArmatureData.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/Json.h"
#include <rapidjson/document.h>

#include "engine/base/Log.h"

namespace tv {

namespace {

using rapidjson::Value;

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Reads one description file; the first problem ends the reading and is kept in `error`.
class Parser {
public:
  // Names the place inside the file; parseArmatureFile adds the file name when it logs.
  std::string error;

  // Returning false lets a caller report a problem and give up in one statement.
  bool fail(std::string message) {
    error = std::move(message);
    return false;
  }

  // Optional members keep `out` when absent; present members must have the right type.
  bool number(const Value &object, const char *key, float &out, const std::string &where) {
    auto member = object.FindMember(key);
    // Absence counts as success and leaves the caller's preset in place, which is how defaults are
    // inherited. Callers that need the member test for it themselves.
    if (member == object.MemberEnd())
      return true;
    if (!member->value.IsNumber())
      return fail(where + ": \"" + key + "\" must be a number");
    out = float(member->value.GetDouble());
    return true;
  }
  bool integer(const Value &object, const char *key, int &out, const std::string &where) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd())
      return true;
    // A number written as 3.0 is refused too, as rapidjson stores it as a double.
    if (!member->value.IsInt())
      return fail(where + ": \"" + key + "\" must be a whole number");
    out = member->value.GetInt();
    return true;
  }
  bool boolean(const Value &object, const char *key, bool &out, const std::string &where) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd())
      return true;
    if (!member->value.IsBool())
      return fail(where + ": \"" + key + "\" must be true or false");
    out = member->value.GetBool();
    return true;
  }
  // Unlike the readers above, this one treats a missing member as an error.
  bool name(const Value &object, const char *key, std::string &out, const std::string &where) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString() || member->value.GetStringLength() == 0)
      return fail(where + ": needs a non-empty string \"" + key + "\"");
    out = member->value.GetString();
    return true;
  }
  const Value *array(const Value &object, const char *key, const std::string &where) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
      // An absent list reads as an empty one, so null means only a wrong type, with the error
      // already set.
      static const Value empty(rapidjson::kArrayType);
      return &empty;
    }
    if (!member->value.IsArray()) {
      fail(where + ": \"" + key + "\" must be an array");
      return nullptr;
    }
    return &member->value;
  }

  // Members that are absent keep the value the pose came in with.
  bool pose(const Value &object, BonePose &pose, const std::string &where) {
    return number(object, "x", pose.x, where) && number(object, "y", pose.y, where) &&
           number(object, "rotation", pose.rotation, where) && number(object, "scaleX", pose.scaleX, where) &&
           number(object, "scaleY", pose.scaleY, where) && number(object, "opacity", pose.opacity, where);
  }

  // Leaves the optional untouched when there is no "display" member, so a key without one stays
  // distinct from a key that sets -1.
  bool displayIndex(const Value &object, std::optional<int> &out, const BoneData &bone,
                    const std::string &where) {
    if (!object.HasMember("display"))
      return true;
    int index = 0;
    if (!integer(object, "display", index, where))
      return false;
    // With two displays the valid values are -1, 0 and 1. Without the cast to int, -1 would be
    // compared as a huge unsigned number and refused.
    if (index < -1 || index >= int(bone.displays.size()))
      return fail(where + ": display " + std::to_string(index) + " is not -1 or one of the bone's " +
                  std::to_string(bone.displays.size()) + " displays");
    out = index;
    return true;
  }

  bool bone(const Value &value, ArmatureData &armature, const std::string &where) {
    if (!value.IsObject())
      return fail(where + ": a bone must be an object");
    BoneData bone;
    if (!name(value, "name", bone.name, where))
      return false;
    std::string at = where + " bone '" + bone.name + "'";
    for (const BoneData &earlier : armature.bones)
      if (earlier.name == bone.name)
        return fail(at + ": the name is used twice");
    if (value.HasMember("parent")) {
      std::string parent;
      if (!name(value, "parent", parent, at))
        return false;
      // Only bones already stored are searched, so a bone can't be its own parent and no cycle can
      // arise. It also puts parents before children, as the Armature constructor needs.
      auto found = std::find_if(armature.bones.begin(), armature.bones.end(),
                                [&](const BoneData &b) { return b.name == parent; });
      if (found == armature.bones.end())
        return fail(at + ": parent '" + parent + "' is not an earlier bone");
      bone.parent = int(found - armature.bones.begin());
    }
    if (!integer(value, "z", bone.z, at) || !pose(value, bone.pose, at))
      return false;
    const Value *displays = array(value, "displays", at);
    if (!displays)
      return false;
    for (const Value &entry : displays->GetArray()) {
      DisplayData display;
      // Both flags are false for an entry that is not an object, so the comparison below rejects
      // it together with entries that have both members or neither.
      bool image = entry.IsObject() && entry.HasMember("image");
      bool frame = entry.IsObject() && entry.HasMember("frame");
      if (image == frame)
        return fail(at + ": a display is an object with either \"image\" or \"frame\"");
      display.isFrame = frame;
      if (!name(entry, frame ? "frame" : "image", display.name, at) ||
          !number(entry, "x", display.offset.x, at) || !number(entry, "y", display.offset.y, at))
        return false;
      bone.displays.push_back(std::move(display));
    }
    // The first display is the default, or -1 for a bone without displays. This comes after the
    // list is read because displayIndex checks against its size.
    std::optional<int> shown = bone.displays.empty() ? -1 : 0;
    if (!displayIndex(value, shown, bone, at))
      return false;
    bone.display = *shown;
    armature.bones.push_back(std::move(bone));
    return true;
  }

  bool track(const Value &keys, const BoneData &bone, const MovementData &movement, BoneTrack &track,
             const std::string &where) {
    // An empty list is refused because a track without keys means that the movement does not key
    // the bone.
    if (!keys.IsArray() || keys.Empty())
      return fail(where + ": needs an array of keys");
    for (const Value &value : keys.GetArray()) {
      if (!value.IsObject())
        return fail(where + ": a key must be an object");
      BoneKey key;
      // Members left out of a key take the bone's default pose, not the previous key's: with a
      // default x of 10, a key that gives only a rotation is at x = 10.
      key.pose = bone.pose;
      if (!value.HasMember("frame"))
        return fail(where + ": every key needs a \"frame\"");
      if (!integer(value, "frame", key.frame, where))
        return false;
      std::string at = where + " key at frame " + std::to_string(key.frame);
      if (key.frame < 0 || key.frame > movement.duration)
        return fail(at + ": the frame lies outside 0.." + std::to_string(movement.duration));
      // Strictly increasing frames keep the binary search in poseAt valid and its division by the
      // distance between two keys away from zero.
      if (!track.keys.empty() && key.frame <= track.keys.back().frame)
        return fail(at + ": keys must come in increasing frames");
      if (!pose(value, key.pose, at) || !boolean(value, "tween", key.tween, at) ||
          !displayIndex(value, key.display, bone, at))
        return false;
      track.keys.push_back(std::move(key));
    }
    return true;
  }

  bool movement(const Value &value, ArmatureData &armature, float frameRate, const std::string &where) {
    if (!value.IsObject())
      return fail(where + ": a movement must be an object");
    MovementData movement;
    // The file's rate is the preset, which the movement's own "frameRate" replaces.
    movement.frameRate = frameRate;
    if (!name(value, "name", movement.name, where))
      return false;
    std::string at = where + " movement '" + movement.name + "'";
    if (armature.findMovement(movement.name))
      return fail(at + ": the name is used twice");
    // The member is tested for explicitly because integer accepts its absence. A duration of at
    // least 1 also lets the loop in ArmatureAnimation::update end, as it subtracts the duration on
    // every pass.
    if (!value.HasMember("duration") || !integer(value, "duration", movement.duration, at) ||
        movement.duration < 1)
      return fail(at + ": needs a \"duration\" of at least 1 frame");
    if (!boolean(value, "loop", movement.loop, at) || !number(value, "frameRate", movement.frameRate, at))
      return false;
    // Written as a negation so that a NaN fails as well, as does a value so small that it becomes
    // 0 as a float.
    if (!(movement.frameRate > 0))
      return fail(at + ": \"frameRate\" must be above 0");

    // One track per bone at the same index; bones the movement does not mention keep an empty one.
    movement.tracks.resize(armature.bones.size());
    if (value.HasMember("bones")) {
      const Value &bones = value["bones"];
      if (!bones.IsObject())
        return fail(at + ": \"bones\" must be an object of bone name to keys");
      for (const auto &member : bones.GetObject()) {
        std::string boneName = member.name.GetString();
        auto found = std::find_if(armature.bones.begin(), armature.bones.end(),
                                  [&](const BoneData &b) { return b.name == boneName; });
        if (found == armature.bones.end())
          return fail(at + ": no bone named '" + boneName + "'");
        BoneTrack &slot = movement.tracks[found - armature.bones.begin()];
        // A JSON object may repeat a member name. The first list can't have been empty, so keys in
        // the slot prove a repetition.
        if (!slot.keys.empty())
          return fail(at + ": bone '" + boneName + "' has two key lists");
        // The bone supplies the default pose for the keys and the number of displays to check
        // against.
        if (!track(member.value, *found, movement, slot, at + " bone '" + boneName + "'"))
          return false;
      }
    }

    const Value *events = array(value, "events", at);
    if (!events)
      return false;
    for (const Value &entry : events->GetArray()) {
      FrameEvent event;
      if (!entry.IsObject() || !entry.HasMember("frame") || !integer(entry, "frame", event.frame, at) ||
          !name(entry, "name", event.name, at))
        return fail(at + ": an event is an object with a \"frame\" and a \"name\"");
      if (event.frame < 0 || event.frame > movement.duration)
        return fail(at + ": event '" + event.name + "' lies outside frames 0.." +
                    std::to_string(movement.duration));
      movement.events.push_back(std::move(event));
    }
    // Playback walks the events with a cursor and needs them in order of frame. The stable sort
    // keeps events of the same frame in the order of the file.
    std::stable_sort(movement.events.begin(), movement.events.end(),
                     [](const FrameEvent &a, const FrameEvent &b) { return a.frame < b.frame; });
    armature.movements.push_back(std::move(movement));
    return true;
  }

  bool armature(const Value &value, const std::vector<std::string> &sheets, float frameRate,
                ArmatureData &armature) {
    if (!value.IsObject())
      return fail("an armature must be an object");
    if (!name(value, "name", armature.name, "an armature"))
      return false;
    std::string at = "armature '" + armature.name + "'";
    // Every armature carries the whole file's sheet list, so that it can load its images without
    // the file.
    armature.sheets = sheets;
    const Value *bones = array(value, "bones", at);
    if (!bones)
      return false;
    // All bones must be stored before the first movement is read, since tracks are sized by their
    // number and looked up by their names.
    for (const Value &entry : bones->GetArray())
      if (!bone(entry, armature, at))
        return false;
    const Value *movements = array(value, "movements", at);
    if (!movements)
      return false;
    for (const Value &entry : movements->GetArray())
      if (!movement(entry, armature, frameRate, at))
        return false;
    return true;
  }

  std::optional<std::vector<std::shared_ptr<const ArmatureData>>> file(const rapidjson::Document &root) {
    if (!root.IsObject() || !root.HasMember("armatures") || !root["armatures"].IsArray()) {
      fail("needs an \"armatures\" array");
      return std::nullopt;
    }
    // Used when the file gives no rate of its own.
    float frameRate = 24;
    if (!number(root, "frameRate", frameRate, "the file"))
      return std::nullopt;
    if (!(frameRate > 0)) {
      fail("\"frameRate\" must be above 0");
      return std::nullopt;
    }
    std::vector<std::string> sheets;
    const Value *sheetList = array(root, "sheets", "the file");
    if (!sheetList)
      return std::nullopt;
    for (const Value &sheet : sheetList->GetArray()) {
      if (!sheet.IsString() || sheet.GetStringLength() == 0) {
        fail("\"sheets\" must list sheet names");
        return std::nullopt;
      }
      sheets.emplace_back(sheet.GetString());
    }

    std::vector<std::shared_ptr<const ArmatureData>> armatures;
    std::unordered_set<std::string> names;
    for (const Value &entry : root["armatures"].GetArray()) {
      auto data = std::make_shared<ArmatureData>();
      if (!armature(entry, sheets, frameRate, *data))
        return std::nullopt;
      // The name is known only once the armature has been read, so the check for duplicates
      // follows it.
      if (!names.insert(data->name).second) {
        fail("armature '" + data->name + "' is defined twice");
        return std::nullopt;
      }
      armatures.push_back(std::move(data));
    }
    // An empty "armatures" array gives an empty list, which differs from the nullopt of a failed
    // reading.
    return armatures;
  }
};

} // namespace

// The track must have at least one key. Before the first key its pose holds, and after the last
// key that one's pose does.
BonePose BoneTrack::poseAt(double frame) const {
  // Finds the first key later than the frame, so a frame exactly on a key belongs to that key,
  // with t = 0.
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](double f, const BoneKey &key) { return f < key.frame; });
  if (next == keys.begin())
    return keys.front().pose;
  const BoneKey &key = *(next - 1);
  if (next == keys.end() || !key.tween)
    return key.pose;
  // Between keys at frames 0 and 10 with x 0 and 50, frame 4 gives t = 0.4 and x = 20. Rotation is
  // blended as a plain number too: halfway from 350 to 10 is 180, not 0.
  float t = float((frame - key.frame) / (next->frame - key.frame));
  const BonePose &a = key.pose, &b = next->pose;
  return {lerp(a.x, b.x, t),           lerp(a.y, b.y, t),           lerp(a.rotation, b.rotation, t),
          lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t), lerp(a.opacity, b.opacity, t)};
}

// Finds the latest key at or before the frame that sets a display. With displays set at frames 0
// and 8 and a pose-only key at 5, frame 6 still gives the key of frame 0. The result points into
// the track, and ArmatureAnimation compares these pointers to notice a change.
const BoneKey *BoneTrack::displayKeyAt(double frame) const {
  const BoneKey *found = nullptr;
  for (const BoneKey &key : keys) {
    if (key.frame > frame)
      break;
    if (key.display)
      found = &key;
  }
  return found;
}

// The parser also calls this to detect duplicate names. The pointer stays valid only while the
// list of movements does not grow.
const MovementData *ArmatureData::findMovement(const std::string &movement) const {
  for (const MovementData &data : movements)
    if (data.name == movement)
      return &data;
  return nullptr;
}

std::optional<std::vector<std::shared_ptr<const ArmatureData>>> parseArmatureFile(const std::string &text,
                                                                                  const std::string &file) {
  rapidjson::Document root;
  std::string problem;
  // Broken JSON and a wrong structure end alike, with one log line and nullopt.
  if (!parseJson(root, text, problem)) {
    log("Armature: '%s': %s", file.c_str(), problem.c_str());
    return std::nullopt;
  }
  Parser parser;
  auto armatures = parser.file(root);
  if (!armatures)
    log("Armature: '%s': %s", file.c_str(), parser.error.c_str());
  return armatures;
}

} // namespace tv
