/*
 * Keeps armatures by name, each tagged with the file that provided it, beside the loaded files and
 * their sheets. Loading fills both maps; removal finds a file's armatures by the tag and compares
 * sheet lists to see which frames are still in use. Parses, when kept, outlive removal.
 */
#include "engine/anim/ArmatureDataManager.h"

#include <algorithm>
#include <optional>

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/SpriteFrameCache.h"

namespace tv {

ArmatureDataManager &ArmatureDataManager::shared() {
  static ArmatureDataManager instance;
  return instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string &file) {
  if (files_.contains(file))
    return true;
  std::optional<std::string> text = FileUtils::shared().getStringFromFile(file);
  if (!text) {
    log("Armature: cannot find description file '%s'", file.c_str());
    return false;
  }
  std::optional<Parse> armatures;
  // The file is read each time and its text compared, so an edited file is parsed anew while an
  // unchanged one yields the same shared ArmatureData objects.
  if (auto kept = parses_.find(file); kept != parses_.end() && kept->second.first == *text)
    armatures = kept->second.second;
  else
    armatures = parseArmatureFile(*text, file);
  if (!armatures)
    return false;
  if (keepingParses_)
    parses_[file] = {std::move(*text), *armatures};
  for (auto &data : *armatures)
    armatures_[data->name] = Entry{data, file};
  // Every armature of a file lists the file's sheets.
  files_[file] = armatures->empty() ? std::vector<std::string>() : armatures->front()->sheets;
  return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string &file) {
  auto found = files_.find(file);
  if (found == files_.end())
    return;
  std::vector<std::string> sheets = std::move(found->second);
  // Erased before the sheets are checked; otherwise each sheet would be found in this file's own
  // list and no frames would be dropped.
  files_.erase(found);
  std::erase_if(armatures_, [&](const auto &entry) { return entry.second.file == file; });
  for (const std::string &sheet : sheets) {
    bool shared = std::any_of(files_.begin(), files_.end(), [&](const auto &other) {
      return std::find(other.second.begin(), other.second.end(), sheet) != other.second.end();
    });
    if (!shared)
      SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
  }
}

void ArmatureDataManager::setKeepingParses(bool keep) {
  keepingParses_ = keep;
  if (!keep)
    parses_.clear();
}

// Kept parses stay, so loading the same files afterwards is still cheap.
void ArmatureDataManager::removeAll() {
  armatures_.clear();
  files_.clear();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string &name) const {
  auto found = armatures_.find(name);
  return found == armatures_.end() ? nullptr : found->second.data;
}

} // namespace tv
