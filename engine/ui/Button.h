#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// A push button: its normal picture, the pressed one while a finger is down on
// it, the disabled one while it is disabled or not bright. A missing pressed
// picture keeps the normal one; a missing disabled picture shows the normal one
// greyed. It takes touches from the start and its size is the normal picture's.
class Button : public Widget {
public:
  static constexpr Color3B kGreyed{128, 128, 128};

  static Button *create();
  // Empty names are no picture.
  static Button *create(const std::string &normal, const std::string &pressed = "",
                        const std::string &disabled = "", TextureResType type = TextureResType::Local);
  Button();

  void loadTextures(const std::string &normal, const std::string &pressed, const std::string &disabled,
                    TextureResType type = TextureResType::Local);
  // A missing picture leaves that look as it was; false then.
  bool loadTextureNormal(const std::string &name, TextureResType type = TextureResType::Local);
  bool loadTexturePressed(const std::string &name, TextureResType type = TextureResType::Local);
  bool loadTextureDisabled(const std::string &name, TextureResType type = TextureResType::Local);

  // The one sprite that shows the current look.
  Sprite *getRenderer() const { return sprite_.get(); }

protected:
  void onStateChanged() override;
  void onSizeChanged() override;

private:
  Ptr<Sprite> sprite_;
  Ptr<SpriteFrame> normal_, pressed_, disabled_;
};

} // namespace tv::ui
