/*
 * Checks text measuring, rasterizing and the shared font cache against real system fonts. The
 * fixture takes the default font from the cache, and tests compare measured sizes with each other,
 * or with rasterized bitmaps, rather than with exact stored pixels. Tests that change the default
 * fonts or empty the cache fetch a font again before going on, and teardown puts the shared cache
 * back for the next test. The last test measures on several threads at once and compares with a
 * single-threaded run.
 */
#include "ResTestSupport.h"

#include "engine/res/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tv::test {
namespace {

class FontTest : public ResTest {
protected:
  void SetUp() override {
    ResTest::SetUp();
    if (!std::filesystem::exists(FontCache::kDefaultFont) ||
        !std::filesystem::exists(FontCache::kDefaultCjkFont))
      GTEST_SKIP() << "system fonts not installed";
  }
  // The cache outlives each test, so the default paths are restored here before the next fixture
  // asks for its font during construction. This also runs after a skipped SetUp.
  void TearDown() override {
    FontCache::shared().setDefaultFonts(FontCache::kDefaultFont, FontCache::kDefaultCjkFont);
    FontCache::shared().removeAll();
    ResTest::TearDown();
  }

  // Columns holding ink on the given rows, as [first, last]; first is -1 when there is none.
  struct Span {
    int first, last;
  };
  // Rows run from fromRow up to but not including toRow and must lie inside the bitmap, as nothing
  // clamps them. The alpha limit of 64 leaves out faint antialiased edges.
  static Span inkColumns(const TextBitmap &bitmap, int fromRow, int toRow) {
    int first = -1, last = -1;
    for (int y = fromRow; y < toRow; ++y)
      for (int x = 0; x < bitmap.width; ++x)
        if (bitmap.alpha[size_t(y) * bitmap.width + x] > 64) {
          // The -1 sentinel needs its own case, since min(-1, x) would stay at -1. Ink met at
          // column 5 and then at 3 gives first 5, then 3.
          first = first < 0 ? x : std::min(first, x);
          last = std::max(last, x);
        }
    return {first, last};
  }

  // Runs while the fixture is constructed, before SetUp has checked that the system fonts exist.
  Font *font = FontCache::shared().font();
};

TEST_F(FontTest, MeasuresWidthAndLines) {
  TextSize hello = font->measure("Hello", 24), hi = font->measure("Hi", 24);
  EXPECT_GT(hello.width, hi.width);
  EXPECT_GT(hi.width, 0);
  EXPECT_GT(hello.lineHeight, 24);
  EXPECT_LT(hello.lineHeight, 36);
  EXPECT_EQ(hello.height, hello.lineHeight);
  // Twice the size should give about twice the width; 1.9 leaves room for rounding of glyph
  // advances.
  EXPECT_GT(font->measure("Hello", 48).width, 1.9f * hello.width);

  // The widest line sets the width, so equality with plain "Hello" also shows that the carriage
  // return adds none.
  TextSize two = font->measure("Hi\nHello\r\n", 24); // the trailing break makes a third, empty line
  EXPECT_FLOAT_EQ(two.width, hello.width);
  EXPECT_FLOAT_EQ(two.height, 3 * hello.lineHeight);

  EXPECT_EQ(font->measure("", 24).height, 0);
  EXPECT_EQ(font->measure("Hi", 0).width, 0);
}

TEST_F(FontTest, ChineseFallsBackOnTheCjkFont) {
  // CJK glyphs are one em wide; DejaVu's box for a missing glyph is much narrower.
  TextSize chinese = font->measure("你好世界", 20);
  // Four characters of one em at 20 pixels make 80.
  EXPECT_NEAR(chinese.width, 80, 2);
  EXPECT_FLOAT_EQ(chinese.lineHeight, font->measure("Hi", 20).lineHeight);
  TextSize mixed = font->measure("Hi你好", 20);
  EXPECT_NEAR(mixed.width, font->measure("Hi", 20).width + 40, 2);
}

// The CJK fallback is megabytes: it is read when a character first needs it, not before.
TEST_F(FontTest, TheFallbackIsReadOnlyWhenACharacterNeedsIt) {
  float latinWidth = font->measure("Latin only", 20).width;
  // A private copy can be deleted below without touching the system font.
  std::filesystem::copy_file(FontCache::kDefaultCjkFont, pathOf("cjk.ttc"));
  FontCache::shared().setDefaultFonts(FontCache::kDefaultFont, pathOf("cjk.ttc").string());
  FontCache::shared().removeAll();
  Font *lazy = FontCache::shared().font();
  EXPECT_EQ(lazy->measure("Latin only", 20).width, latinWidth);
  // Had the fallback been read already, the Chinese text would measure without a log line and the
  // last check would fail.
  std::filesystem::remove(pathOf("cjk.ttc"));
  LogCapture logs;
  lazy->measure("Latin again", 20);
  EXPECT_TRUE(logs.lines.empty());
  lazy->measure("你好", 20);
  EXPECT_TRUE(logs.contains("cannot read font")) << "read at the first Chinese character";
}

TEST_F(FontTest, BitmapHasInkWithinItsBounds) {
  for (const char *text : {"Hello", "你好", "Hi 世界\ngo"}) {
    SCOPED_TRACE(text);
    TextSize size = font->measure(text, 24);
    TextBitmap bitmap = font->rasterize(text, 24);
    // Fractional sizes round up, so a width of 53.2 needs 54 columns.
    EXPECT_EQ(bitmap.width, int(std::ceil(size.width)));
    EXPECT_EQ(bitmap.height, int(std::ceil(size.height)));
    ASSERT_EQ(bitmap.alpha.size(), size_t(bitmap.width) * bitmap.height);
    long ink = std::count_if(bitmap.alpha.begin(), bitmap.alpha.end(), [](uint8_t a) { return a > 128; });
    EXPECT_GT(ink, 20);
    EXPECT_LT(ink, long(bitmap.alpha.size()) / 2);
  }
}

TEST_F(FontTest, ShortLinesFollowTheAlignment) {
  // The wide second line sets the bitmap's width, leaving the "i" room to move; only the rows of
  // the first line are scanned.
  const char *text = "i\nWWWWWW";
  int lineHeight = int(font->measure(text, 30).lineHeight);
  auto left = inkColumns(font->rasterize(text, 30, TextAlign::Left), 0, lineHeight);
  auto centre = inkColumns(font->rasterize(text, 30, TextAlign::Center), 0, lineHeight);
  TextBitmap rightBitmap = font->rasterize(text, 30, TextAlign::Right);
  auto right = inkColumns(rightBitmap, 0, lineHeight);
  ASSERT_GE(left.first, 0);
  EXPECT_LT(left.last, 12);
  EXPECT_NEAR((centre.first + centre.last) / 2.0, rightBitmap.width / 2.0, 3);
  EXPECT_GT(right.first, rightBitmap.width - 12);
}

TEST_F(FontTest, RgbaTakesTheColourAndScalesAlpha) {
  TextBitmap bitmap{2, 1, {255, 0}};
  // Coverage 255 with colour alpha 128 gives 128, and coverage 0 gives 0 while the colour bytes
  // stay.
  EXPECT_EQ(bitmap.toRGBA({10, 20, 30, 128}), (std::vector<uint8_t>{10, 20, 30, 128, 10, 20, 30, 0}));
}

TEST_F(FontTest, LooksUpAssetAndAbsolutePathsElseTheDefault) {
  std::filesystem::create_directories(pathOf("fonts"));
  std::filesystem::copy_file(FontCache::kDefaultFont, pathOf("fonts/asset.ttf"));
  writeFile("fonts/broken.ttf", "this is not a font");
  float expected = font->measure("Hello", 24).width;

  EXPECT_FLOAT_EQ(FontCache::shared().font("fonts/asset.ttf")->measure("Hello", 24).width, expected);
  EXPECT_FLOAT_EQ(FontCache::shared().font(FontCache::kDefaultFont)->measure("Hello", 24).width, expected);
  for (const char *name : {"Arial", "fonts/broken.ttf"}) {
    SCOPED_TRACE(name);
    LogCapture logs;
    Font *fallback = FontCache::shared().font(name);
    // The same pointer and a single log line for both lookups show that a failed name is
    // remembered, not tried again.
    EXPECT_EQ(FontCache::shared().font(name), fallback);
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_FLOAT_EQ(fallback->measure("Hello", 24).width, expected);
  }
}

TEST_F(FontTest, WithoutAnyFontTextHasNoSize) {
  LogCapture logs;
  FontCache::shared().setDefaultFonts(pathOf("none.ttf").string(), "");
  Font *none = FontCache::shared().font();
  EXPECT_FALSE(none->hasFace());
  EXPECT_FALSE(logs.lines.empty());
  EXPECT_EQ(none->measure("Hello", 24).width, 0);
  TextBitmap bitmap = none->rasterize("Hello", 24);
  EXPECT_EQ(bitmap.width, 0);
  EXPECT_TRUE(bitmap.alpha.empty());
}

TEST_F(FontTest, TextTooLargeToDrawIsRefused) {
  struct Case {
    const char *text;
    float pixelSize;
  };
  // For the second case, two lines make at least 100000 rows, so about 21500 columns already pass
  // 2^31. In the last, 1e30 times 1e30 is far above a float's maximum of about 3.4e38.
  for (const Case &c : {
           Case{"Hi", 20000},     // 64 million pixels and more
           Case{"a\na", 50000},   // past 2^31 pixels, which a 32-bit long cannot hold
           Case{"Hi", 2e9f},      // sides past INT_MAX
           Case{"Hi\nHi", 1e30f}, // the width times the height past a float
       }) {
    LogCapture logs;
    TextBitmap bitmap = font->rasterize(c.text, c.pixelSize);
    EXPECT_EQ(bitmap.width, 0) << c.pixelSize;
    EXPECT_TRUE(bitmap.alpha.empty()) << c.pixelSize;
    EXPECT_TRUE(logs.contains("too large to draw")) << c.pixelSize;
  }
}

TEST_F(FontTest, MalformedUtf8DrawsReplacementsWithoutOverrunning) {
  // In turn: a byte that never occurs in UTF-8, a three-byte sequence cut off by the end of the
  // string, an overlong slash, a surrogate, and control characters.
  for (const char *text : {"\xff", "ab\xe4\xb8", "\xc0\xaf", "\xed\xa0\x80", "\x01\t"}) {
    TextBitmap bitmap = font->rasterize(text, 16);
    EXPECT_EQ(bitmap.alpha.size(), size_t(bitmap.width) * bitmap.height);
  }
  EXPECT_GT(font->measure("\xff", 16).width, 0);
  EXPECT_EQ(font->measure("\x01", 16).width, 0);
}

// The asset generator measures and draws text on many threads at once: a font whose faces
// are read measures the same on all of them, and nothing it remembers is torn.
TEST_F(FontTest, MeasuresAlikeOnManyThreadsAtOnce) {
  // Thousands of characters and pairs never looked up before: the font's tables grow while
  // every thread reads them.
  std::vector<std::string> texts;
  // Steps of 3 give 1000 texts with no ideograph repeated, each ending in a letter from 0xc0 to
  // 0xff.
  for (char32_t cp = 0x4e00; cp < 0x4e00 + 3000; cp += 3) {
    std::string text;
    for (char32_t c : {cp, char32_t(cp + 1), char32_t(cp + 2), char32_t(0xc0 + cp % 64)}) {
      // Two- and three-byte UTF-8 forms cover every value used here: 0xc0 becomes c3 80, and
      // 0x4e00 becomes e4 b8 80.
      if (c < 0x800) {
        text += char(0xc0 | (c >> 6));
      } else {
        text += char(0xe0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3f));
      }
      text += char(0x80 | (c & 0x3f));
    }
    texts.push_back(text);
  }
  font->readAllFaces();
  std::vector<float> alone;
  for (const std::string &text : texts)
    alone.push_back(font->measure(text, 20).width);
  // A few fresh fonts in turn, since a torn table shows only now and then.
  for (int round = 0; round < 5; ++round) {
    // The reference pass has already looked up these characters, so each round needs a new font
    // for the threads to look them up afresh.
    FontCache::shared().removeAll();
    font = FontCache::shared().font();
    font->readAllFaces();
    // Sized before any thread starts, so the elements never move; each thread appends only to its
    // own.
    std::vector<std::vector<float>> seen(8);
    std::vector<std::thread> threads;
    // Holds the threads until all are created, so that early ones don't finish before the others
    // begin.
    std::atomic<bool> go{false};
    for (std::vector<float> &widths : seen)
      threads.emplace_back([&, out = &widths] {
        while (!go)
          std::this_thread::yield();
        for (const std::string &text : texts)
          out->push_back(font->measure(text, 20).width);
      });
    go = true;
    // All threads must end before their results are read and before the next round empties the
    // cache.
    for (std::thread &t : threads)
      t.join();
    for (const std::vector<float> &widths : seen)
      EXPECT_EQ(widths, alone);
  }
}

} // namespace
} // namespace tv::test
