#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/res/Font.h"
#include "engine/res/Texture2D.h"
#include "engine/scene/Node.h"

namespace tv {

// A line (or lines, split on '\n') of TrueType text. The content size is the
// text's size measured with the real font; the colour is the node's colour.
class Label : public Node {
public:
  // `fontName` is a font asset or path; a name that is not found (such as a system
  // font name) falls back on the default font. `fontSize` is the em size in units.
  static Label *create(const std::string &text, const std::string &fontName, float fontSize);
  Label(const std::string &text, const std::string &fontName, float fontSize);

  void setString(const std::string &text);
  const std::string &getString() const { return text_; }
  void setFontName(const std::string &fontName);
  const std::string &getFontName() const { return fontName_; }
  void setFontSize(float fontSize);
  float getFontSize() const { return fontSize_; }

  Font *getFont() const { return font_.get(); }
  // The text drawn in white on transparent, made on first use after each change,
  // for the renderer to tint with the displayed colour; null for empty text.
  Texture2D *getTexture();

  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;

private:
  void layout();

  std::string text_;
  std::string fontName_;
  float fontSize_;
  Ptr<Font> font_;
  Ptr<Texture2D> texture_;
  bool textureStale_ = true;
};

} // namespace tv
