#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace tv {

// A node showing one sprite frame: a rectangle of a texture. Its content size is
// the frame's original size; a trimmed frame's rectangle sits inside it where the
// frame's offset puts it. Colour and opacity come from Node. A sprite without a
// frame has no size and shows nothing.
//
// The renderer draws the texture's `getTextureRect()` (texture pixels, origin at
// the picture's top-left) onto `getQuadRect()` (node space, y up), mirroring the
// picture on the axes that are flipped.
class Sprite : public Node {
public:
  static Sprite *create();
  Sprite();
  // The whole picture of an asset, through the texture cache; null when the
  // picture is missing (the cache logs it). The rectangle form shows only that
  // part and is null when the part leaves the picture.
  static Sprite *create(const std::string &file);
  static Sprite *create(const std::string &file, const Rect &rect);
  static Sprite *createWithTexture(Texture2D *texture);
  static Sprite *createWithTexture(Texture2D *texture, const Rect &rect);
  static Sprite *createWithSpriteFrame(SpriteFrame *frame);
  // A frame of the sprite-frame cache; null when it has no such frame.
  static Sprite *createWithSpriteFrameName(const std::string &name);

  // Shows the whole of `texture` (null empties the sprite) and takes its size.
  void setTexture(Texture2D *texture);
  // The same for an asset through the texture cache; a missing picture leaves the sprite as it was.
  void setTexture(const std::string &file);
  Texture2D *getTexture() const { return frame_ ? frame_->texture() : nullptr; }

  // Shows another rectangle of the current texture; the content size becomes the
  // rectangle's size. A rectangle outside the texture is refused with a log line.
  void setTextureRect(const Rect &rect);
  // Rect() when the sprite has no frame.
  Rect getTextureRect() const { return frame_ ? frame_->rect() : Rect(); }

  // Null frames are ignored.
  void setSpriteFrame(SpriteFrame *frame);
  // A frame of the sprite-frame cache; an unknown name leaves the sprite as it was.
  void setSpriteFrame(const std::string &name);
  SpriteFrame *getSpriteFrame() const { return frame_.get(); }
  // Whether the sprite shows that frame's picture: the same texture and rectangle.
  bool isFrameDisplayed(const SpriteFrame *frame) const;

  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  void setFlippedY(bool flipped) { flippedY_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  // Where the texture rectangle is drawn, in node space (origin bottom left). It
  // fills the content for untrimmed frames; a flip mirrors a trimmed frame's place too.
  Rect getQuadRect() const;

  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;

private:
  Ptr<SpriteFrame> frame_;
  bool flippedX_ = false, flippedY_ = false;
};

} // namespace tv
