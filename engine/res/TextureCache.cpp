/*
 * Holds a counted reference to each loaded picture under the exact name asked for, so two names
 * for one file give two textures.
 */
#include "engine/res/TextureCache.h"

namespace tv {

TextureCache &TextureCache::shared() {
  static TextureCache instance;
  return instance;
}

Texture2D *TextureCache::addImage(const std::string &name) {
  if (Texture2D *cached = textureForKey(name))
    return cached;
  Texture2D *texture = Texture2D::createWithFile(name);
  // Failures are not remembered: a missing picture is looked for again at the next call.
  if (texture)
    textures_.emplace(name, texture);
  return texture;
}

Texture2D *TextureCache::textureForKey(const std::string &name) const {
  auto found = textures_.find(name);
  return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D *texture) {
  std::erase_if(textures_, [texture](const auto &entry) { return entry.second == texture; });
}

void TextureCache::removeTextureForKey(const std::string &name) {
  textures_.erase(name);
}

void TextureCache::removeUnusedTextures() {
  if (keepingUnused_)
    return;
  // A count of 1 is the cache's own reference, so erasing the entry frees the texture.
  std::erase_if(textures_, [](const auto &entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

} // namespace tv
