#pragma once

#include "engine/base/Ptr.h"
#include "engine/scene/SpriteFrame.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tv {

// Process-wide frames by name, mostly from sprite sheets: a JSON file (named
// ".plist" by the game) listing named rectangles of one picture; the format is
// in assets/README.md. A frame name added again, by a sheet or by hand,
// replaces the earlier frame.
class SpriteFrameCache {
public:
  static SpriteFrameCache &shared();

  // Loads a sheet once; later calls for the same sheet do nothing. `textureFile`
  // overrides the sheet's own picture name. False (with a log line) when the
  // sheet or its picture cannot be read; nothing is added then.
  bool addSpriteFramesWithFile(const std::string &sheetFile, const std::string &textureFile = "");

  // Null when absent; each missing name is logged once.
  SpriteFrame *getSpriteFrameByName(const std::string &name) const;
  void addSpriteFrame(SpriteFrame *frame, const std::string &name);

  // Drops the frames the sheet added that no later frame has replaced.
  void removeSpriteFramesFromFile(const std::string &sheetFile);
  // Drops every frame nobody but the cache holds. A sheet that loses a frame
  // this way loads again on its next add, so its users still find all frames.
  void removeUnusedSpriteFrames();
  void removeAll();

  std::size_t frameCount() const { return frames_.size(); }

private:
  struct Entry {
    Ptr<SpriteFrame> frame;
    std::string sheet; // the sheet that added it; empty when added by hand
  };
  void put(const std::string &name, Entry entry);
  template <class Predicate> void eraseFrames(Predicate drop);

  std::unordered_map<std::string, Entry> frames_;
  // Sheets whose frames are all still in the cache.
  std::unordered_set<std::string> sheets_;
  mutable std::unordered_set<std::string> reportedMissing_;
};

} // namespace tv
