#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace tv {

// A MenuItemSprite made from picture files. An empty or missing selected or
// disabled picture is left out (a missing one is logged by the texture cache).
class MenuItemImage : public MenuItemSprite {
public:
  // Null when the normal picture is missing.
  static MenuItemImage *create(const std::string &normalFile, const std::string &selectedFile,
                               Callback callback);
  static MenuItemImage *create(const std::string &normalFile, const std::string &selectedFile,
                               const std::string &disabledFile, Callback callback);
  using MenuItemSprite::MenuItemSprite;
};

} // namespace tv
