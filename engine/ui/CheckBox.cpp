/*
 * Draws a box from two sprites, a background that follows the press and a cross whose visibility
 * mirrors selected_. A release inside flips the state through setSelected and then calls the
 * listener, which therefore already sees the new state. State changes pick the background frame
 * and the tint, then go through onSizeChanged, which lays out both sprites.
 */
#include "engine/ui/CheckBox.h"

#include "engine/ui/Button.h"

namespace tv::ui {

CheckBox *CheckBox::create() {
  return createAutoreleased<CheckBox>();
}

CheckBox *CheckBox::create(const std::string &background, const std::string &cross, TextureResType type) {
  CheckBox *box = create();
  box->loadTextureBackGround(background, type);
  box->loadTextureFrontCross(cross, type);
  return box;
}

CheckBox::CheckBox() : background_(Sprite::create()), cross_(Sprite::create()) {
  addRenderer(background_.get());
  addRenderer(cross_.get());
  cross_->setVisible(false);
  setTouchEnabled(true);
}

bool CheckBox::loadTextureBackGround(const std::string &name, TextureResType type) {
  return loadStatePicture(normal_, name, type, true);
}

bool CheckBox::loadTextureBackGroundSelected(const std::string &name, TextureResType type) {
  return loadStatePicture(pressed_, name, type, false);
}

bool CheckBox::loadTextureFrontCross(const std::string &name, TextureResType type) {
  SpriteFrame *frame = loadFrame(name, type);
  if (!frame)
    return false;
  cross_->setSpriteFrame(frame);
  // The new frame gets its place and scale at once, as no size change need follow.
  onSizeChanged();
  return true;
}

void CheckBox::setSelected(bool selected) {
  selected_ = selected;
  cross_->setVisible(selected);
}

void CheckBox::onReleasedInside() {
  setSelected(!selected_);
  if (callback_) {
    // Runs a copy, so a listener that replaces itself with addEventListener doesn't destroy the
    // function being run.
    Callback callback = callback_;
    callback(this, selected_ ? EventType::Selected : EventType::Unselected);
  }
}

void CheckBox::onStateChanged() {
  SpriteFrame *frame = isHighlighted() && pressed_ ? pressed_.get() : normal_.get();
  if (frame)
    background_->setSpriteFrame(frame);
  Color3B tint = isEnabled() && isBright() ? Color3B::white() : Button::kGreyed;
  setRendererTint(background_.get(), tint);
  setRendererTint(cross_.get(), tint);
  onSizeChanged();
}

void CheckBox::onSizeChanged() {
  // The background must be stretched first, since the cross takes over its scale below.
  stretchToContent(background_.get());
  // The cross keeps its place on the background: centred, scaled with it.
  Size size = getContentSize();
  cross_->setAnchorPoint({0.5f, 0.5f});
  cross_->setPosition(size.width / 2, size.height / 2);
  cross_->setScale(background_->getScaleX(), background_->getScaleY());
}

} // namespace tv::ui
