#pragma once

#include <string>
#include <vector>

#include "engine/base/Ptr.h"
#include "engine/res/Texture2D.h"
#include "engine/scene/Node.h"

namespace tv {

// A string drawn with character pictures cut from one strip: the cell of
// character c is ((c − startChar) × itemWidth, 0, itemWidth, itemHeight) in the
// strip (texture pixels, origin top left). Widths may be fractional. The content
// size is length × itemWidth by itemHeight; a character with no cell in the strip
// keeps its place and shows nothing.
class LabelAtlas : public Node {
public:
  // Null when the strip picture is missing (the texture cache logs it).
  static LabelAtlas *create(const std::string &text, const std::string &charMapFile, float itemWidth,
                            float itemHeight, int startChar);
  LabelAtlas(Texture2D *texture, float itemWidth, float itemHeight, int startChar);

  void setString(const std::string &text);
  const std::string &getString() const { return text_; }

  Texture2D *getTexture() const { return texture_.get(); }
  float getItemWidth() const { return itemWidth_; }
  float getItemHeight() const { return itemHeight_; }
  int getStartChar() const { return startChar_; }

  // One picture to draw: `source` in the strip, `dest` in node space (y up).
  struct Quad {
    Rect source;
    Rect dest;
  };
  const std::vector<Quad> &getQuads() const { return quads_; }

  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;

private:
  std::string text_;
  Ptr<Texture2D> texture_;
  float itemWidth_, itemHeight_;
  int startChar_;
  std::vector<Quad> quads_;
};

} // namespace tv
