/*
 * Draws one Label as the widget's renderer and gives the widget that label's size. Each setter
 * changes the label first and then calls fitText, because the new size can only be read once the
 * label has changed.
 */
#include "engine/ui/Text.h"

namespace tv::ui {

Text *Text::create() {
  return createAutoreleased<Text>();
}

Text *Text::create(const std::string &text, const std::string &fontName, float fontSize) {
  return createAutoreleased<Text>(text, fontName, fontSize);
}

Text::Text(const std::string &text, const std::string &fontName, float fontSize)
    : label_(Label::create(text, fontName, fontSize)) {
  addRenderer(label_.get());
  fitText();
}

void Text::setString(const std::string &text) {
  label_->setString(text);
  fitText();
}

void Text::setFontName(const std::string &fontName) {
  label_->setFontName(fontName);
  fitText();
}

void Text::setFontSize(float fontSize) {
  label_->setFontSize(fontSize);
  fitText();
}

// The size follows the text, whatever was set before.
void Text::fitText() {
  // Calling the Node version goes round Widget::setContentSize, so customSize_ stays false here.
  Node::setContentSize(label_->getContentSize());
  label_->setAnchorPoint({0, 0});
  label_->setPosition(0, 0);
}

} // namespace tv::ui
