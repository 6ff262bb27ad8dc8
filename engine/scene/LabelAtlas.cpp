/*
 * Turns a string into source and destination rectangles when it is set, so that draw() only
 * replays them with the current colour. The strip comes from the shared texture cache.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/render/Renderer.h"
#include "engine/res/TextureCache.h"

namespace tv {

LabelAtlas *LabelAtlas::create(const std::string &text, const std::string &charMapFile, float itemWidth,
                               float itemHeight, int startChar) {
  Texture2D *texture = TextureCache::shared().addImage(charMapFile);
  if (!texture)
    return nullptr;
  LabelAtlas *label = createAutoreleased<LabelAtlas>(texture, itemWidth, itemHeight, startChar);
  label->setString(text);
  return label;
}

LabelAtlas::LabelAtlas(Texture2D *texture, float itemWidth, float itemHeight, int startChar)
    : texture_(texture), itemWidth_(itemWidth), itemHeight_(itemHeight), startChar_(startChar) {
  setContentSize({0, itemHeight});
}

void LabelAtlas::setString(const std::string &text) {
  text_ = text;
  quads_.clear();
  // Fractional widths add up with rounding error; the last cell may end a hair past the strip.
  constexpr float kSlack = 1e-3f;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps bytes above 127 from turning negative where char is signed. With startChar
    // 48, '5' (53) is cell 5.
    int cell = static_cast<unsigned char>(text[i]) - startChar_;
    Rect source(cell * itemWidth_, 0, itemWidth_, itemHeight_);
    if (cell < 0 || source.maxX() > texture_->pixelsWide() + kSlack || itemHeight_ > texture_->pixelsHigh())
      continue;
    // The place comes from i and not from the number of quads, so a skipped character leaves a
    // gap.
    quads_.push_back({source, Rect(i * itemWidth_, 0, itemWidth_, itemHeight_)});
  }
  // Counts bytes, so a multi-byte UTF-8 character takes several places.
  setContentSize({text.size() * itemWidth_, itemHeight_});
}

void LabelAtlas::draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
  Color4B color = Renderer::displayedColor(*this);
  for (const Quad &quad : quads_)
    renderer.drawTexturedQuad(texture_.get(), quad.source, quad.dest, nodeToWorld, color);
}

} // namespace tv
