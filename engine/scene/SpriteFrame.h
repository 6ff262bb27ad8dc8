#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"
#include "engine/base/Ref.h"
#include "engine/res/Texture2D.h"

namespace tv {

// A rectangle of a texture that a sprite shows. The rectangle is in texture
// pixels with its origin at the picture's top-left corner (as in the file).
// A trimmed frame stands for a larger original picture: `originalSize` is that
// picture's size and `offset` is how far the trimmed rectangle's centre lies
// from the original's centre (x right, y up). Untrimmed frames have offset 0
// and the rectangle's size as original size.
class SpriteFrame : public Ref {
public:
  // Null (one log line) when the texture is null or the rectangle leaves it. Autoreleased.
  static SpriteFrame *create(Texture2D *texture, const Rect &rect);
  static SpriteFrame *create(Texture2D *texture, const Rect &rect, Vec2 offset, Size originalSize);
  // The whole picture.
  static SpriteFrame *createWithTexture(Texture2D *texture);

  Texture2D *texture() const { return texture_.get(); }
  const Rect &rect() const { return rect_; }
  Vec2 offset() const { return offset_; }
  Size originalSize() const { return originalSize_; }

private:
  SpriteFrame(Texture2D *texture, const Rect &rect, Vec2 offset, Size originalSize)
      : texture_(texture), rect_(rect), offset_(offset), originalSize_(originalSize) {}

  Ptr<Texture2D> texture_;
  Rect rect_;
  Vec2 offset_;
  Size originalSize_;
};

} // namespace tv
