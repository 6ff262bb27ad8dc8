/*
 * Shows one of up to three pictures on a single sprite. The loaders fill the picture slots, and
 * onStateChanged picks the slot and tint for the current state, hands them to the sprite and then
 * stretches it to the content size.
 */
#include "engine/ui/Button.h"

namespace tv::ui {

Button *Button::create() {
  return createAutoreleased<Button>();
}

Button *Button::create(const std::string &normal, const std::string &pressed, const std::string &disabled,
                       TextureResType type) {
  Button *button = create();
  button->loadTextures(normal, pressed, disabled, type);
  return button;
}

Button::Button() : sprite_(Sprite::create()) {
  addRenderer(sprite_.get());
  setTouchEnabled(true);
}

void Button::loadTextures(const std::string &normal, const std::string &pressed, const std::string &disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

bool Button::loadTextureNormal(const std::string &name, TextureResType type) {
  return loadStatePicture(normal_, name, type, true);
}

bool Button::loadTexturePressed(const std::string &name, TextureResType type) {
  return loadStatePicture(pressed_, name, type, false);
}

bool Button::loadTextureDisabled(const std::string &name, TextureResType type) {
  return loadStatePicture(disabled_, name, type, false);
}

void Button::onStateChanged() {
  SpriteFrame *frame = normal_.get();
  Color3B tint = Color3B::white();
  // Disabled or not bright wins over a press, so a held button that gets disabled stops showing
  // the pressed picture.
  if (!isEnabled() || !isBright()) {
    if (disabled_)
      frame = disabled_.get();
    else
      tint = kGreyed;
  } else if (isHighlighted() && pressed_) {
    frame = pressed_.get();
  }
  // With no picture for this look the sprite keeps the frame it had; tint and stretch are still
  // applied.
  if (frame)
    sprite_->setSpriteFrame(frame);
  setRendererTint(sprite_.get(), tint);
  stretchToContent(sprite_.get());
}

void Button::onSizeChanged() {
  stretchToContent(sprite_.get());
}

} // namespace tv::ui
