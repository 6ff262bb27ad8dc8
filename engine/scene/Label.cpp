/*
 * Measures text at once but rasterizes it late. Each change of text, font or size goes through
 * layout(), which updates the content size and discards the bitmap; getTexture() makes a new one
 * when the next draw asks.
 */
#include "engine/scene/Label.h"

#include "engine/render/Renderer.h"

namespace tv {

Label *Label::create(const std::string &text, const std::string &fontName, float fontSize) {
  return createAutoreleased<Label>(text, fontName, fontSize);
}

Label::Label(const std::string &text, const std::string &fontName, float fontSize)
    : text_(text), fontName_(fontName), fontSize_(fontSize), font_(FontCache::shared().font(fontName)) {
  setAnchorPoint({0.5f, 0.5f});
  layout();
}

void Label::setString(const std::string &text) {
  // Setting the same text again keeps the bitmap already made.
  if (text == text_)
    return;
  text_ = text;
  layout();
}

void Label::setFontName(const std::string &fontName) {
  fontName_ = fontName;
  font_ = FontCache::shared().font(fontName);
  layout();
}

void Label::setFontSize(float fontSize) {
  fontSize_ = fontSize;
  layout();
}

void Label::layout() {
  TextSize size = font_->measure(text_, fontSize_);
  setContentSize({size.width, size.height});
  texture_.reset();
  textureStale_ = true;
}

Texture2D *Label::getTexture() {
  if (textureStale_) {
    // Cleared before rasterizing, so text that yields no bitmap is tried once per change and not
    // at every draw.
    textureStale_ = false;
    TextBitmap bitmap = font_->rasterize(text_, fontSize_);
    if (bitmap.width > 0 && bitmap.height > 0)
      texture_ =
          Texture2D::createWithPixels(bitmap.width, bitmap.height, bitmap.toRGBA({255, 255, 255, 255}));
  }
  return texture_.get();
}

void Label::draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
  Texture2D *texture = getTexture();
  if (!texture)
    return;
  // The bitmap is whole pixels, hanging from the top of the measured text.
  Size picture = texture->contentSize();
  // Aligns the tops: a bitmap 21 high for text measured at 20.5 starts at y = -0.5.
  Rect dest(0, getContentSize().height - picture.height, picture.width, picture.height);
  renderer.drawTexturedQuad(texture, Rect({}, picture), dest, nodeToWorld, Renderer::displayedColor(*this));
}

} // namespace tv
