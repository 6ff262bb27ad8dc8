/*
 * Builds sprite frames from a texture and a pixel rectangle: the shorter factories fill in
 * defaults and end in the four-argument create, so the null and bounds checks there cover them
 * too.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"

namespace tv {

SpriteFrame *SpriteFrame::create(Texture2D *texture, const Rect &rect) {
  return create(texture, rect, Vec2(), rect.size);
}

SpriteFrame *SpriteFrame::create(Texture2D *texture, const Rect &rect, Vec2 offset, Size originalSize) {
  if (!texture)
    return nullptr;
  // Edges may touch the border: in a picture 64 pixels wide, a rectangle from x 56 with width 8
  // ends at 64 and passes, while width 9 is refused.
  bool inside = rect.minX() >= 0 && rect.minY() >= 0 && rect.size.width >= 0 && rect.size.height >= 0 &&
                rect.maxX() <= texture->pixelsWide() && rect.maxY() <= texture->pixelsHigh();
  if (!inside) {
    log("SpriteFrame: rectangle (%g, %g, %g, %g) lies outside picture '%s' (%d x %d)", rect.minX(),
        rect.minY(), rect.size.width, rect.size.height, texture->name().c_str(), texture->pixelsWide(),
        texture->pixelsHigh());
    return nullptr;
  }
  auto *frame = new SpriteFrame(texture, rect, offset, originalSize);
  frame->autorelease();
  return frame;
}

SpriteFrame *SpriteFrame::createWithTexture(Texture2D *texture) {
  if (!texture)
    return nullptr;
  return create(texture, Rect(Vec2(), texture->contentSize()));
}

} // namespace tv
