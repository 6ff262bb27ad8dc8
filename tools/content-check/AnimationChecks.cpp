// The skeletal animations of expected-animations.txt: each description file loads, and its
// armature has every movement (looping or not as the game expects) and bone the game uses.
#include "tools/content-check/Checks.h"
#include "tools/content-check/NameList.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Ptr.h"
#include "engine/base/Ref.h"
#include "engine/res/SpriteFrameCache.h"

#include <algorithm>

namespace contentcheck {

namespace {

// "move:NAME:loop|once": the movement exists and loops (or plays once) as the file says.
void checkMovement(Report &report, const std::string &file, const tv::ArmatureData &data,
                   const std::string &name, const std::string &play, const std::string &where) {
  if (!report.check(play == "loop" || play == "once", where, "cannot read 'move:" + name + ":" + play + "'"))
    return;
  const tv::MovementData *movement = data.findMovement(name);
  if (!report.check(movement != nullptr, file, "armature '" + data.name + "' has no movement '" + name + "'"))
    return;
  report.check(movement->loop == (play == "loop"), file,
               "movement '" + name + "' of armature '" + data.name + "' must " +
                   (play == "loop" ? "loop" : "play once"));
}

// "bone:NAME:N": the bone exists with at least N displays for the game to switch between.
void checkBone(Report &report, const std::string &file, const tv::ArmatureData &data, const std::string &name,
               const std::string &count, const std::string &where) {
  bool number =
      !count.empty() && count.size() < 4 && count.find_first_not_of("0123456789") == std::string::npos;
  if (!report.check(number, where, "cannot read 'bone:" + name + ":" + count + "'"))
    return;
  auto bone = std::find_if(data.bones.begin(), data.bones.end(),
                           [&](const tv::BoneData &b) { return b.name == name; });
  if (!report.check(bone != data.bones.end(), file,
                    "armature '" + data.name + "' has no bone '" + name + "'"))
    return;
  int displays = int(bone->displays.size());
  report.check(displays >= std::stoi(count), file,
               "bone '" + name + "' of armature '" + data.name + "' has " + std::to_string(displays) +
                   " displays, needs at least " + count);
}

void checkAnimation(Report &report, const ListLine &line) {
  if (!report.check(line.words.size() >= 2, line.where, "needs a description file and an armature"))
    return;
  const std::string &file = line.words[0], &name = line.words[1];
  tv::ArmatureDataManager &manager = tv::ArmatureDataManager::shared();
  LogLines log;
  // Loaded afresh, so the armature is this file's and not one of the same name loaded before.
  manager.removeArmatureFileInfo(file);
  if (!manager.addArmatureFileInfo(file)) {
    std::vector<std::string> said = log.take();
    report.problem(file, "does not load" + (said.empty() ? std::string() : " (" + said.front() + ")"));
    return;
  }
  tv::Ptr<tv::Armature> armature(tv::Armature::create(name));
  if (!report.check(armature != nullptr, file, "has no armature '" + name + "'"))
    return;
  report.pass();
  // The pictures and frames its displays show (a missing one leaves a display empty).
  report.logged(file, log.take());
  const tv::ArmatureData &data = armature->getArmatureData();
  for (size_t i = 2; i < line.words.size(); ++i) {
    const std::string &word = line.words[i];
    size_t first = word.find(':'), last = word.rfind(':');
    std::string kind = word.substr(0, first), value = word.substr(last + 1);
    std::string what = first == last ? "" : word.substr(first + 1, last - first - 1);
    if (kind == "move" && !what.empty())
      checkMovement(report, file, data, what, value, line.where);
    else if (kind == "bone" && !what.empty())
      checkBone(report, file, data, what, value, line.where);
    else
      report.problem(line.where, "cannot read '" + word + "'");
  }
}

} // namespace

void checkAnimations(Report &report, const std::string &lists) {
  std::string path = lists + "/expected-animations.txt";
  std::optional<std::vector<ListLine>> lines = readList(path);
  if (!report.check(lines.has_value(), path, "cannot be read"))
    return;
  for (const ListLine &line : *lines) {
    checkAnimation(report, line);
    tv::AutoreleasePool::shared().drain();
  }
  tv::SpriteFrameCache::shared().removeAll();
}

} // namespace contentcheck
