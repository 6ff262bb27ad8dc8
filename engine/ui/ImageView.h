#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// One picture. Without a size set it takes the picture's size; with one the picture stretches to it.
class ImageView : public Widget {
public:
  static ImageView *create();
  // Empty when the picture is missing (the caches log it).
  static ImageView *create(const std::string &name, TextureResType type = TextureResType::Local);
  ImageView();

  // A missing picture leaves the view as it was; false then.
  bool loadTexture(const std::string &name, TextureResType type = TextureResType::Local);
  // The name of the picture shown, as it was given; empty before the first.
  const std::string &getTextureName() const { return textureName_; }
  Sprite *getRenderer() const { return sprite_.get(); }

protected:
  void onSizeChanged() override;

private:
  Ptr<Sprite> sprite_;
  std::string textureName_;
};

} // namespace tv::ui
