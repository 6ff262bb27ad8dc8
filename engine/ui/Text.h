#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// A line of TrueType text in the widget's colour. Its size follows the text.
class Text : public Widget {
public:
  static constexpr float kDefaultFontSize = 20;

  static Text *create();
  // `fontName` as for Label: empty (or not found) is the default font.
  static Text *create(const std::string &text, const std::string &fontName, float fontSize);
  Text(const std::string &text = "", const std::string &fontName = "", float fontSize = kDefaultFontSize);

  void setString(const std::string &text);
  const std::string &getString() const { return label_->getString(); }
  void setFontName(const std::string &fontName);
  const std::string &getFontName() const { return label_->getFontName(); }
  void setFontSize(float fontSize);
  float getFontSize() const { return label_->getFontSize(); }
  Label *getRenderer() const { return label_.get(); }

private:
  void fitText();

  Ptr<Label> label_;
};

} // namespace tv::ui
