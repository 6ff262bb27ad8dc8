/*
 * Draws text through a LabelAtlas that is built anew for each strip, while the widget keeps its
 * own copy of the text. setProperty swaps the renderer and hands over to setString, which refits
 * the size.
 */
#include "engine/ui/TextAtlas.h"

namespace tv::ui {

TextAtlas *TextAtlas::create() {
  return createAutoreleased<TextAtlas>();
}

TextAtlas *TextAtlas::create(const std::string &text, const std::string &charMapFile, float itemWidth,
                             float itemHeight, char startChar) {
  TextAtlas *atlas = create();
  atlas->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
  return atlas;
}

TextAtlas::TextAtlas() = default;

void TextAtlas::setProperty(const std::string &text, const std::string &charMapFile, float itemWidth,
                            float itemHeight, char startChar) {
  // Must run while label_ still points to the old label; on the first call it is null and matches
  // nothing.
  removeRenderer(label_.get());
  label_ =
      LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, static_cast<unsigned char>(startChar));
  addRenderer(label_.get());
  setString(text);
}

void TextAtlas::setString(const std::string &text) {
  text_ = text;
  // Without a strip only the copy changes, so getString still answers.
  if (label_) {
    label_->setString(text);
    fitText();
  }
}

// The size follows the text, whatever was set before.
void TextAtlas::fitText() {
  Node::setContentSize(label_->getContentSize());
  label_->setAnchorPoint({0, 0});
  label_->setPosition(0, 0);
}

} // namespace tv::ui
