/*
 * Shows one picture on a sprite: loadTexture swaps the frame, records the name and offers the
 * picture's size to the widget, and a later size change stretches the sprite to the content box.
 */
#include "engine/ui/ImageView.h"

namespace tv::ui {

ImageView *ImageView::create() {
  return createAutoreleased<ImageView>();
}

ImageView *ImageView::create(const std::string &name, TextureResType type) {
  ImageView *view = create();
  view->loadTexture(name, type);
  return view;
}

ImageView::ImageView() : sprite_(Sprite::create()) {
  addRenderer(sprite_.get());
}

bool ImageView::loadTexture(const std::string &name, TextureResType type) {
  SpriteFrame *frame = loadFrame(name, type);
  if (!frame)
    return false;
  sprite_->setSpriteFrame(frame);
  textureName_ = name;
  adaptSize(sprite_->getContentSize());
  return true;
}

void ImageView::onSizeChanged() {
  stretchToContent(sprite_.get());
}

} // namespace tv::ui
