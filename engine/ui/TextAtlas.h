#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// A number (or any text) drawn with cells cut from a character-map strip: the
// cell of character c is at x = (c − startChar) × itemWidth. Its size is the
// text's: length × itemWidth by itemHeight, and follows it.
class TextAtlas : public Widget {
public:
  static TextAtlas *create();
  static TextAtlas *create(const std::string &text, const std::string &charMapFile, float itemWidth,
                           float itemHeight, char startChar);
  TextAtlas();

  // A missing strip leaves nothing to draw (the texture cache logs it); the text is kept.
  void setProperty(const std::string &text, const std::string &charMapFile, float itemWidth, float itemHeight,
                   char startChar);
  void setString(const std::string &text);
  const std::string &getString() const { return text_; }
  // Null until a strip is set.
  LabelAtlas *getRenderer() const { return label_.get(); }

private:
  void fitText();

  Ptr<LabelAtlas> label_;
  std::string text_;
};

} // namespace tv::ui
