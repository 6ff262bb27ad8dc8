#pragma once

#include "engine/base/Ptr.h"
#include "engine/res/Texture2D.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv {

// Process-wide cache of pictures by the name they were asked for, so a picture
// used by many sprites is decoded once.
class TextureCache {
public:
  static TextureCache &shared();

  // The cached texture, or a newly loaded one; null (one log line) when the
  // picture is missing or cannot be decoded.
  Texture2D *addImage(const std::string &name);
  Texture2D *textureForKey(const std::string &name) const;

  void removeTexture(Texture2D *texture);
  void removeTextureForKey(const std::string &name);
  // Drops every texture nobody but the cache holds. Frames hold their texture,
  // so drop unused sprite frames first.
  void removeUnusedTextures();
  void removeAllTextures();

  std::size_t textureCount() const { return textures_.size(); }
  // Where nothing is drawn, a picture costs only its measured size: kept, removeUnusedTextures
  // leaves every texture, so none is read again.
  void setKeepingUnused(bool keep) { keepingUnused_ = keep; }

private:
  bool keepingUnused_ = false;
  std::unordered_map<std::string, Ptr<Texture2D>> textures_;
};

} // namespace tv
