#include "engine/res/Font.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <stb_truetype.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace tv {

// The file is mapped rather than read: stb_truetype reads it in place, and only the
// pages of the glyphs drawn come into memory (a fallback face is several megabytes).
struct Font::Face {
  Face(const unsigned char *bytes, size_t length) : data(bytes), size(length) {}
  ~Face() { munmap(const_cast<unsigned char *>(data), size); }
  Face(const Face &) = delete;
  Face &operator=(const Face &) = delete;

  const unsigned char *data;
  size_t size;
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, lineGap = 0; // per pixel of em size

  float scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, pixelSize); }

  // Labels that count are laid out again every frame: a character's glyph and a pair's
  // kerning are looked up in the font's tables once. The asset generator lays text out on
  // many threads at once, so the tables it fills are guarded.
  int glyph(char32_t cp) const {
    std::lock_guard<std::mutex> guard(cacheMutex);
    if (cp < asciiGlyphs.size()) {
      int &known = asciiGlyphs[cp];
      if (known < 0)
        known = stbtt_FindGlyphIndex(&info, int(cp));
      return known;
    }
    auto [found, added] = glyphs.try_emplace(cp, 0);
    if (added)
      found->second = stbtt_FindGlyphIndex(&info, int(cp));
    return found->second;
  }
  int kerning(int first, int second) const {
    std::lock_guard<std::mutex> guard(cacheMutex);
    auto [found, added] = kernings.try_emplace(uint64_t(uint32_t(first)) << 32 | uint32_t(second), 0);
    if (added)
      found->second = stbtt_GetGlyphKernAdvance(&info, first, second);
    return found->second;
  }

  mutable std::array<int, 128> asciiGlyphs = filled(-1);
  mutable std::unordered_map<char32_t, int> glyphs;
  mutable std::unordered_map<uint64_t, int> kernings;
  mutable std::mutex cacheMutex;

private:
  static std::array<int, 128> filled(int value) {
    std::array<int, 128> all;
    all.fill(value);
    return all;
  }
};

namespace {

// Guards against absurd sizes turning into gigabyte bitmaps.
constexpr long kMaxBitmapPixels = 64L * 1024 * 1024;

// Malformed sequences decode to U+FFFD one byte at a time.
char32_t nextCodePoint(std::string_view text, size_t &i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  // The lead byte's high bits give the sequence length: 0xE4 >> 4 is 0xE, so three bytes. A stray
  // continuation byte, or a lead of 0xF8 and above, gets 0.
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload bits, and each following byte adds six. For E4 B8 AD: 0xE4 &
  // 0x0F is 4, then 0x138, then 0x4E2D.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest value allowed for each length rejects overlong forms: C0 80 decodes to 0, below
  // 0x80. Surrogates and values above 0x10FFFF are refused too.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = cp >= kMinimum[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  i += valid ? length : 1;
  return valid ? cp : 0xFFFD;
}

// The views point into `text`, which must outlive them. A trailing newline opens one more, empty
// line: "a\n" gives "a" and "". Empty text gives no lines, so its height is 0.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty())
    return lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos)
      return lines;
    start = end + 1;
  }
}

} // namespace

// The paths are stored reversed so that pop_back takes the next one in order.
Font::Font(std::vector<std::string> paths) : unread_(paths.rbegin(), paths.rend()) {
  loadNextFace();
}

bool Font::loadNextFace() const {
  while (!unread_.empty()) {
    std::shared_ptr<const Face> loaded = FontCache::shared().face(unread_.back());
    unread_.pop_back();
    // The cache hands out the same Face for the same path, so comparing pointers skips a repeat,
    // as when the requested font is also the default one.
    if (loaded && std::find(faces_.begin(), faces_.end(), loaded) == faces_.end()) {
      faces_.push_back(std::move(loaded));
      return true;
    }
  }
  return false;
}

float Font::layoutLine(std::string_view line, float pixelSize, std::vector<Glyph> *glyphs) const {
  float pen = 0;
  const Face *previousFace = nullptr;
  int previousIndex = 0;
  for (size_t i = 0; i < line.size();) {
    char32_t cp = nextCodePoint(line, i);
    if (cp < 0x20)
      continue; // control characters take no room
    const Face *face = nullptr;
    int index = 0;
    for (std::size_t k = 0; !face && (k < faces_.size() || loadNextFace()); ++k)
      if (int found = faces_[k]->glyph(cp))
        face = faces_[k].get(), index = found;
    if (!face)
      face = faces_.front().get(); // drawn as the first face's missing-glyph box
    float scale = face->scale(pixelSize);
    if (face == previousFace)
      pen += scale * face->kerning(previousIndex, index);
    if (glyphs)
      glyphs->push_back({face, index, pen});
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
    pen += scale * advance;
    previousFace = face, previousIndex = index;
  }
  return pen;
}

// Lines follow the first face, so a line is as tall whatever script it holds.
float Font::lineHeight(float pixelSize) const {
  const Face &face = *faces_.front();
  return (face.ascent - face.descent + face.lineGap) * pixelSize;
}

TextSize Font::measure(std::string_view utf8, float pixelSize) const {
  // Written as a negated comparison so that NaN is turned away along with zero and negative sizes.
  if (faces_.empty() || !(pixelSize > 0))
    return {};
  TextSize size;
  size.lineHeight = lineHeight(pixelSize);
  std::vector<std::string_view> lines = splitLines(utf8);
  for (std::string_view line : lines)
    size.width = std::max(size.width, layoutLine(line, pixelSize, nullptr));
  size.height = size.lineHeight * float(lines.size());
  return size;
}

TextBitmap Font::rasterize(std::string_view utf8, float pixelSize, TextAlign align) const {
  if (faces_.empty() || !(pixelSize > 0))
    return {};
  TextSize size = measure(utf8, pixelSize);
  // Checked in floating point, before the sizes become ints: a side past INT_MAX converts to
  // INT_MIN on one processor and INT_MAX on another, and a 32-bit long overflows long before.
  double width = std::ceil(size.width), height = std::ceil(size.height);
  if (!(width * height <= kMaxBitmapPixels)) {
    log("Font: text of %.0f x %.0f pixels is too large to draw", width, height);
    return {};
  }
  TextBitmap bitmap;
  bitmap.width = int(width);
  bitmap.height = int(height);
  bitmap.alpha.assign(size_t(bitmap.width) * bitmap.height, 0);

  std::vector<std::string_view> lines = splitLines(utf8);
  std::vector<Glyph> glyphs;
  std::vector<unsigned char> ink;
  for (size_t row = 0; row < lines.size(); ++row) {
    glyphs.clear();
    float width = layoutLine(lines[row], pixelSize, &glyphs);
    float slack = float(bitmap.width) - width;
    float left = align == TextAlign::Left ? 0 : align == TextAlign::Center ? slack / 2 : slack;
    float baseline = float(row) * size.lineHeight + faces_.front()->ascent * pixelSize;
    for (const Glyph &glyph : glyphs) {
      const stbtt_fontinfo *info = &glyph.face->info;
      float scale = glyph.face->scale(pixelSize);
      float x = left + glyph.x, px = std::floor(x), py = std::floor(baseline);
      float shiftX = x - px, shiftY = baseline - py;
      int x0, y0, x1, y1;
      stbtt_GetGlyphBitmapBoxSubpixel(info, glyph.index, scale, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
      int w = x1 - x0, h = y1 - y0;
      if (w <= 0 || h <= 0)
        continue;
      ink.assign(size_t(w) * h, 0);
      stbtt_MakeGlyphBitmapSubpixel(info, ink.data(), w, h, w, scale, scale, shiftX, shiftY, glyph.index);
      // Neighbouring glyphs may overlap by a pixel; keep the stronger ink.
      int originX = int(px) + x0, originY = int(py) + y0;
      for (int gy = std::max(0, -originY); gy < h && originY + gy < bitmap.height; ++gy) {
        uint8_t *out = &bitmap.alpha[size_t(originY + gy) * bitmap.width];
        for (int gx = std::max(0, -originX); gx < w && originX + gx < bitmap.width; ++gx)
          out[originX + gx] = std::max<uint8_t>(out[originX + gx], ink[size_t(gy) * w + gx]);
      }
    }
  }
  return bitmap;
}

std::vector<uint8_t> TextBitmap::toRGBA(Color4B color) const {
  std::vector<uint8_t> rgba(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    rgba[i * 4 + 0] = color.r;
    rgba[i * 4 + 1] = color.g;
    rgba[i * 4 + 2] = color.b;
    // Adding 127 rounds to the nearest value: coverage 100 with alpha 130 is 13000, which gives 51
    // where plain division gives 50.
    rgba[i * 4 + 3] = uint8_t((alpha[i] * color.a + 127) / 255);
  }
  return rgba;
}

FontCache &FontCache::shared() {
  static FontCache instance;
  return instance;
}

namespace {

// The face in the file at `path`, mapped; null (after a log line) when it cannot be read
// or is no TrueType font.
std::shared_ptr<Font::Face> mapFace(const std::string &path) {
  std::string full = FileUtils::shared().fullPathForFilename(path);
  int fd = full.empty() ? -1 : open(full.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat file {};
  if (fd < 0 || fstat(fd, &file) != 0) {
    if (fd >= 0)
      close(fd);
    log("Font: cannot read font '%s'", path.c_str());
    return nullptr;
  }
  // stb_truetype reads the table directory unchecked; anything shorter is no font.
  constexpr off_t kHeaderBytes = 12;
  void *bytes = file.st_size < kHeaderBytes
                    ? MAP_FAILED
                    : mmap(nullptr, size_t(file.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  std::shared_ptr<Font::Face> face;
  if (bytes != MAP_FAILED) {
    face = std::make_shared<Font::Face>(static_cast<const unsigned char *>(bytes), size_t(file.st_size));
    int offset = stbtt_GetFontOffsetForIndex(face->data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data, offset))
      face.reset();
  }
  if (!face)
    log("Font: '%s' is not a TrueType font", path.c_str());
  return face;
}

} // namespace

Font *FontCache::font(const std::string &name) {
  if (auto found = fonts_.find(name); found != fonts_.end())
    return found->second.get();

  std::vector<std::string> paths;
  if (!name.empty()) {
    std::string path = FileUtils::shared().fullPathForFilename(name);
    if (path.empty())
      debug("Font: no font file '%s'; using the default font", name.c_str());
    else
      paths.push_back(path);
  }
  for (const std::string &fallback : {defaultFont_, cjkFont_})
    if (!fallback.empty())
      paths.push_back(fallback);

  auto *made = new Font(std::move(paths));
  if (!made->hasFace())
    log("Font: no font found for '%s'; text will have no size", name.c_str());
  fonts_.emplace(name, made);
  made->release(); // the cache's reference is the only one
  return made;
}

std::shared_ptr<const Font::Face> FontCache::face(const std::string &path) {
  if (auto found = faces_.find(path); found != faces_.end())
    return found->second;
  std::shared_ptr<Font::Face> loaded = mapFace(path);
  if (loaded) {
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&loaded->info, &ascent, &descent, &lineGap);
    float perPixel = loaded->scale(1);
    loaded->ascent = ascent * perPixel, loaded->descent = descent * perPixel;
    loaded->lineGap = lineGap * perPixel;
  }
  faces_.emplace(path, loaded);
  return loaded;
}

void FontCache::setDefaultFonts(std::string font, std::string cjkFallback) {
  defaultFont_ = std::move(font);
  cjkFont_ = std::move(cjkFallback);
  // Fonts carry their fallback list from creation, so they must be made anew; faces depend only on
  // their path and stay.
  fonts_.clear();
}

void FontCache::removeAll() {
  fonts_.clear();
  faces_.clear();
}

} // namespace tv
