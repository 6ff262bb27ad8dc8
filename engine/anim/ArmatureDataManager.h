#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/ArmatureData.h"

namespace tv {

// Process-wide armatures by name, from description files ("fx_boom/fx_boom.json",
// format in assets/README.md). An armature name is global: when two loaded
// files share one, the file loaded last provides it.
class ArmatureDataManager {
public:
  static ArmatureDataManager &shared();

  // Loads a description file once; later calls for the same file do nothing.
  // False (one log line) when it is missing or invalid; nothing is added then.
  bool addArmatureFileInfo(const std::string &file);
  // Forgets the file's armatures and drops the frames of its sheets that no
  // other loaded file lists. Armatures already created keep their data.
  void removeArmatureFileInfo(const std::string &file);
  // Forgets every file, as a fresh start has none; their frames stay in the sprite-frame cache.
  void removeAll();
  bool isFileLoaded(const std::string &file) const { return files_.contains(file); }

  // Null when no loaded file has that armature.
  std::shared_ptr<const ArmatureData> getArmatureData(const std::string &name) const;

  // Where the same files are loaded and forgotten again and again (the playtest's runs), what
  // a file read as is kept: loading it again with the same text parses nothing.
  void setKeepingParses(bool keep);

private:
  using Parse = std::vector<std::shared_ptr<const ArmatureData>>;

  struct Entry {
    std::shared_ptr<const ArmatureData> data;
    std::string file;
  };

  std::unordered_map<std::string, Entry> armatures_;
  // Loaded files and their sheets.
  std::unordered_map<std::string, std::vector<std::string>> files_;
  bool keepingParses_ = false;
  std::unordered_map<std::string, std::pair<std::string, Parse>> parses_; // by file: its text and armatures
};

} // namespace tv
