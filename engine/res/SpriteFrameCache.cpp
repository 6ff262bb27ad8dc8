/*
 * Loads JSON sprite sheets into one table of named frames, and remembers which sheets are fully
 * present. Each entry records the sheet it came from. Whenever a sheet's frame is dropped or
 * replaced from elsewhere, that sheet leaves sheets_, so the next request to add it reads the file
 * again instead of returning early. Lookups do not load sheets, so a sheet must be added before
 * its frames are asked for.
 */
#include "engine/res/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "engine/res/TextureCache.h"

#include "engine/base/Json.h"
#include <rapidjson/document.h>

#include <optional>

namespace tv {

namespace {

// The picture named inside a sheet is relative to the sheet's folder; without
// one, the picture is the sheet's name with ".png".
std::string sheetTextureName(const std::string &sheetFile, const rapidjson::Document &sheet) {
  // With sheet "UI/main.json", a texture "gems.png" becomes "UI/gems.png"; one starting with a
  // slash is kept as it is.
  if (sheet.HasMember("texture") && sheet["texture"].IsString()) {
    std::string texture = sheet["texture"].GetString();
    if (texture.starts_with('/'))
      return texture;
    size_t slash = sheetFile.rfind('/');
    return slash == std::string::npos ? texture : sheetFile.substr(0, slash + 1) + texture;
  }
  size_t dot = sheetFile.rfind('.');
  size_t slash = sheetFile.rfind('/');
  // A dot counts only after the last slash: "UI.v2/main" has no extension and gives
  // "UI.v2/main.png", not "UI.png".
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? sheetFile.substr(0, dot) : sheetFile) + ".png";
}

std::optional<float> number(const rapidjson::Value &object, const char *key) {
  auto member = object.FindMember(key);
  if (member == object.MemberEnd() || !member->value.IsNumber())
    return std::nullopt;
  return float(member->value.GetDouble());
}

} // namespace

SpriteFrameCache &SpriteFrameCache::shared() {
  static SpriteFrameCache instance;
  return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string &sheetFile, const std::string &textureFile) {
  // A sheet already present returns at once, so a different textureFile has no effect on it.
  if (sheets_.contains(sheetFile))
    return true;
  std::optional<std::string> text = FileUtils::shared().getStringFromFile(sheetFile);
  if (!text) {
    log("SpriteFrameCache: cannot find sheet '%s'", sheetFile.c_str());
    return false;
  }
  rapidjson::Document sheet;
  std::string problem;
  if (!parseJson(sheet, *text, problem)) {
    log("SpriteFrameCache: sheet '%s': %s", sheetFile.c_str(), problem.c_str());
    return false;
  }
  if (!sheet.IsObject() || !sheet.HasMember("frames") || !sheet["frames"].IsObject()) {
    log("SpriteFrameCache: sheet '%s' has no \"frames\" object", sheetFile.c_str());
    return false;
  }
  // The texture is fetched before any frame is stored, so a failure up to here leaves the frame
  // table unchanged and the call can be repeated.
  Texture2D *texture =
      TextureCache::shared().addImage(textureFile.empty() ? sheetTextureName(sheetFile, sheet) : textureFile);
  if (!texture)
    return false;

  for (const auto &member : sheet["frames"].GetObject()) {
    const char *name = member.name.GetString();
    const rapidjson::Value &value = member.value;
    std::optional<float> x, y, w, h;
    if (value.IsObject())
      x = number(value, "x"), y = number(value, "y"), w = number(value, "w"), h = number(value, "h");
    if (!x || !y || !w || !h) {
      log("SpriteFrameCache: sheet '%s': frame '%s' needs numbers x, y, w and h", sheetFile.c_str(), name);
      continue;
    }
    Rect rect(*x, *y, *w, *h);
    // These fields are optional. Without them the frame counts as untrimmed: no offset, and an
    // original size equal to its own width and height.
    Vec2 offset(number(value, "offsetX").value_or(0), number(value, "offsetY").value_or(0));
    Size original(number(value, "sourceW").value_or(*w), number(value, "sourceH").value_or(*h));
    if (SpriteFrame *frame = SpriteFrame::create(texture, rect, offset, original))
      put(name, Entry{frame, sheetFile});
  }
  // Reached even if some frames were skipped as malformed; the sheet then still counts as loaded.
  sheets_.insert(sheetFile);
  return true;
}

SpriteFrame *SpriteFrameCache::getSpriteFrameByName(const std::string &name) const {
  auto found = frames_.find(name);
  if (found != frames_.end())
    return found->second.frame.get();
  // The insert succeeds once per name, so a lookup repeated every frame logs a single line.
  if (reportedMissing_.insert(name).second)
    log("SpriteFrameCache: no frame named '%s'", name.c_str());
  return nullptr;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame *frame, const std::string &name) {
  if (frame)
    put(name, Entry{frame, std::string()});
}

void SpriteFrameCache::put(const std::string &name, Entry entry) {
  auto [slot, added] = frames_.try_emplace(name, entry);
  if (added)
    return;
  // If A.json and then B.json both define "gem", B's frame wins and A is no longer complete, so A
  // is forgotten and can be added again. A duplicate within one sheet just replaces the earlier
  // frame.
  if (slot->second.sheet != entry.sheet)
    sheets_.erase(slot->second.sheet);
  slot->second = std::move(entry);
}

// Erasing returns the next iterator, which keeps the walk valid while entries go.
template <class Predicate> void SpriteFrameCache::eraseFrames(Predicate drop) {
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (drop(it->second)) {
      sheets_.erase(it->second.sheet);
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string &sheetFile) {
  eraseFrames([&](const Entry &entry) { return entry.sheet == sheetFile; });
  // Also covers a sheet that was loaded but put no frames in the table, which the walk above
  // cannot find.
  sheets_.erase(sheetFile);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  // A count of 1 means that only the cache still holds the frame.
  eraseFrames([](const Entry &entry) { return entry.frame->referenceCount() == 1; });
}

void SpriteFrameCache::removeAll() {
  frames_.clear();
  sheets_.clear();
  // Names missed before are logged again after this.
  reportedMissing_.clear();
}

} // namespace tv
