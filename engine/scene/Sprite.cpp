/*
 * Holds one SpriteFrame and draws it as a textured quad. The factories that take a picture all
 * pass through withFrame, so a frame that could not be made gives null before any sprite is built.
 * Each change of picture sets the content size along with the frame. The quad is worked out from
 * the frame and the flips at draw time, so a flip needs no other update.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"

namespace tv {

namespace {

Sprite *withFrame(SpriteFrame *frame) {
  if (!frame)
    return nullptr;
  Sprite *sprite = Sprite::create();
  sprite->setSpriteFrame(frame);
  return sprite;
}

} // namespace

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
}

Sprite *Sprite::create() {
  return createAutoreleased<Sprite>();
}

Sprite *Sprite::create(const std::string &file) {
  return createWithTexture(TextureCache::shared().addImage(file));
}

Sprite *Sprite::create(const std::string &file, const Rect &rect) {
  return createWithTexture(TextureCache::shared().addImage(file), rect);
}

Sprite *Sprite::createWithTexture(Texture2D *texture) {
  return withFrame(SpriteFrame::createWithTexture(texture));
}

Sprite *Sprite::createWithTexture(Texture2D *texture, const Rect &rect) {
  return withFrame(SpriteFrame::create(texture, rect));
}

Sprite *Sprite::createWithSpriteFrame(SpriteFrame *frame) {
  return withFrame(frame);
}

Sprite *Sprite::createWithSpriteFrameName(const std::string &name) {
  return withFrame(SpriteFrameCache::shared().getSpriteFrameByName(name));
}

void Sprite::setTexture(Texture2D *texture) {
  // Unlike setSpriteFrame, this stores a null frame too, which is how a null texture empties the
  // sprite.
  frame_ = SpriteFrame::createWithTexture(texture);
  setContentSize(frame_ ? frame_->originalSize() : Size());
}

void Sprite::setTexture(const std::string &file) {
  // A null passed on would empty the sprite instead of leaving it as it was.
  if (Texture2D *texture = TextureCache::shared().addImage(file))
    setTexture(texture);
}

void Sprite::setTextureRect(const Rect &rect) {
  if (!frame_) {
    log("Sprite: no texture to take the rectangle (%g, %g, %g, %g) from", rect.minX(), rect.minY(),
        rect.size.width, rect.size.height);
    return;
  }
  // A counter's digits take their rectangle every frame, mostly the one they show already.
  if (frame_->rect() == rect && frame_->offset() == Vec2() && frame_->originalSize() == rect.size) {
    // A trimmed frame with the same rectangle does not get here: its offset or original size
    // differs, so an untrimmed frame replaces it below.
    setContentSize(rect.size);
    return;
  }
  if (SpriteFrame *frame = SpriteFrame::create(frame_->texture(), rect))
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame *frame) {
  if (!frame)
    return;
  frame_ = frame;
  setContentSize(frame->originalSize());
}

void Sprite::setSpriteFrame(const std::string &name) {
  setSpriteFrame(SpriteFrameCache::shared().getSpriteFrameByName(name));
}

bool Sprite::isFrameDisplayed(const SpriteFrame *frame) const {
  // Compares contents, not pointers, since separate frame objects can describe the same picture;
  // offset and original size do not count.
  return frame && frame_ && frame->texture() == frame_->texture() && frame->rect() == frame_->rect();
}

Rect Sprite::getQuadRect() const {
  if (!frame_)
    return {};
  Size original = frame_->originalSize(), drawn = frame_->rect().size;
  Vec2 offset = frame_->offset();
  // Original 100x80, drawn 60x40, offset (10, -5): x = 20 + 10 = 30, y = 20 - 5 = 15. Flipped on
  // x, the 10 left free on the right becomes the left margin: 100 - 30 - 60 = 10.
  float x = (original.width - drawn.width) / 2 + offset.x;
  float y = (original.height - drawn.height) / 2 + offset.y;
  if (flippedX_)
    x = original.width - x - drawn.width;
  if (flippedY_)
    y = original.height - y - drawn.height;
  return {x, y, drawn.width, drawn.height};
}

// The quad already has its place mirrored; the flip flags mirror the picture inside it, so both
// are needed.
void Sprite::draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
  if (frame_)
    renderer.drawTexturedQuad(frame_->texture(), frame_->rect(), getQuadRect(), nodeToWorld,
                              Renderer::displayedColor(*this), flippedX_, flippedY_);
}

} // namespace tv
