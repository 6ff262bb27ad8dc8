#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tv {

enum class TextAlign { Left, Center, Right };

// In pixels; lines are split on '\n'.
struct TextSize {
  float width = 0;
  float height = 0; // lineHeight × number of lines; 0 for empty text
  float lineHeight = 0;
};

// Ink coverage, one byte a pixel, rows from the top.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;

  // Straight-alpha RGBA in `color`, ready for Texture2D::createWithPixels.
  std::vector<uint8_t> toRGBA(Color4B color) const;
};

// A TrueType face with fallbacks: each code point is drawn with the first face
// that has it, so Latin and Chinese text mix in one label. Sizes are the em size
// in pixels. A font without any face measures and draws nothing. A fallback face
// is read only when a code point first needs it (the CJK one is megabytes).
class Font : public Ref {
public:
  struct Face;

  TextSize measure(std::string_view utf8, float pixelSize) const;
  TextBitmap rasterize(std::string_view utf8, float pixelSize, TextAlign align = TextAlign::Left) const;
  bool hasFace() const { return !faces_.empty(); }
  // Reads the fallbacks now. Measuring and drawing change a font only by reading
  // a fallback, so after this several threads may use it at once.
  void readAllFaces() const {
    while (loadNextFace()) {
    }
  }

private:
  friend class FontCache;
  struct Glyph {
    const Face *face;
    int index;
    float x; // pen position from the line's start
  };
  // Reads the first face of `paths` that loads; the rest wait until needed.
  explicit Font(std::vector<std::string> paths);
  // Returns the line's advance width; appends its glyphs when `glyphs` is given.
  float layoutLine(std::string_view line, float pixelSize, std::vector<Glyph> *glyphs) const;
  float lineHeight(float pixelSize) const;
  // Reads fallback faces in order until one loads; false when none is left.
  bool loadNextFace() const;

  // Loaded lazily, in the order of `unread_`, so the first face with a glyph is
  // always found among those read.
  mutable std::vector<std::shared_ptr<const Face>> faces_;
  mutable std::vector<std::string> unread_; // next one last
};

// Process-wide fonts by name: an asset name or an absolute path of a TTF/TTC
// file, else (empty or not found) the default font; every font falls back on the
// default font and then on the CJK font for code points it lacks.
class FontCache {
public:
  static constexpr const char *kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char *kDefaultCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  static FontCache &shared();

  // Never null; fails softly (one log line) to a font that draws nothing.
  Font *font(const std::string &name = "");
  // An empty path means none. Also forgets the fonts made so far; holders keep theirs.
  void setDefaultFonts(std::string font, std::string cjkFallback);
  void removeAll();

private:
  friend class Font;
  std::shared_ptr<const Font::Face> face(const std::string &path);

  std::string defaultFont_ = kDefaultFont;
  std::string cjkFont_ = kDefaultCjkFont;
  std::unordered_map<std::string, Ptr<Font>> fonts_;
  std::unordered_map<std::string, std::shared_ptr<const Font::Face>> faces_; // null: unreadable
};

} // namespace tv
