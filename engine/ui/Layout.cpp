/*
 * Gives a container an optional background sprite and clips drawing to its content box by wrapping
 * the base visit in a clip rectangle.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace tv::ui {

Layout *Layout::create() {
  return createAutoreleased<Layout>();
}

Layout::Layout() {
  setAnchorPoint({0, 0});
}

bool Layout::setBackGroundImage(const std::string &name, TextureResType type) {
  SpriteFrame *frame = loadFrame(name, type);
  if (!frame)
    return false;
  // The sprite is made on first use and kept, so a later picture only swaps its frame.
  if (!background_) {
    background_ = Sprite::create();
    addRenderer(background_.get());
  }
  background_->setSpriteFrame(frame);
  adaptSize(background_->getContentSize());
  return true;
}

void Layout::removeBackGroundImage() {
  removeRenderer(background_.get());
  background_.reset();
}

Rect Layout::getClippingRect() const {
  Size size = getContentSize();
  return getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

void Layout::onSizeChanged() {
  stretchToContent(background_.get());
}

void Layout::visit(Renderer &renderer, const AffineTransform &parentToWorld) {
  if (!clipping_ || !isVisible()) {
    Widget::visit(renderer, parentToWorld);
    return;
  }
  Size size = getContentSize();
  // The box is taken to world space with the parent transform passed down in this visit. The push
  // needs the pop after the subtree, or the clip would reach whatever is drawn next.
  renderer.pushClipRect(
      (parentToWorld * getNodeToParentTransform()).apply(Rect(0, 0, size.width, size.height)));
  Widget::visit(renderer, parentToWorld);
  renderer.popClipRect();
}

} // namespace tv::ui
