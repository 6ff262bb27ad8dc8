/*
 * Builds a menu item from picture files, of which only the normal one is required.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace tv {

namespace {

Sprite *picture(const std::string &file) {
  // An empty name stands for no picture, so no load is attempted.
  return file.empty() ? nullptr : Sprite::create(file);
}

} // namespace

MenuItemImage *MenuItemImage::create(const std::string &normalFile, const std::string &selectedFile,
                                     Callback callback) {
  return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage *MenuItemImage::create(const std::string &normalFile, const std::string &selectedFile,
                                     const std::string &disabledFile, Callback callback) {
  Sprite *normal = picture(normalFile);
  if (!normal)
    return nullptr;
  // The selected and disabled sprites may be null here; only the normal one has been checked.
  return createAutoreleased<MenuItemImage>(normal, picture(selectedFile), picture(disabledFile),
                                           std::move(callback));
}

} // namespace tv
