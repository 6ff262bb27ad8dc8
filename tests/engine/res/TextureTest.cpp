/*
 * Exercises texture loading end to end: a test writes small pictures to disk, asks the shared
 * TextureCache for them by name, and compares sizes, pixels and log lines with what went in. Two
 * helpers carry the pixel checks: gradient makes a colour from a position, and pixelAt reads that
 * position back. The order of steps matters in several tests, because addImage needs the file for
 * its header and pixels() needs it again to decode, so deleting or overwriting it between the two
 * shows which step fails.
 */
#include "ResTestSupport.h"

#include "engine/base/Ptr.h"
#include "engine/res/FileUtils.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tv::test {
namespace {

using TextureTest = ResTest;

// Rows are stored top first, four bytes a pixel and no padding: in a picture 3 wide, (2, 1) starts
// at byte (1 × 3 + 2) × 4 = 20. Nothing checks the index, so the texture must be able to supply
// its pixels and (x, y) must lie inside it.
Color4B pixelAt(const Texture2D &texture, int x, int y) {
  const uint8_t *p = &texture.pixels()[(size_t(y) * texture.pixelsWide() + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Colours differ by position, so swapped rows or columns show up: (0, 0) is {0, 0, 7, 200} and (2,
// 1) is {100, 100, 7, 198}. In wide pictures red wraps, as 13 × 50 = 650 becomes 138, but the
// expected value wraps the same way.
Color4B gradient(int x, int y) {
  return {uint8_t(x * 50), uint8_t(y * 100), 7, uint8_t(200 - x)};
}

TEST_F(TextureTest, LoadsSizeAndPixelsWithRowsFromTheTop) {
  writePng("UI/pic.png", 3, 2, gradient);
  Texture2D *texture = TextureCache::shared().addImage("UI/pic.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixelsWide(), 3);
  EXPECT_EQ(texture->pixelsHigh(), 2);
  EXPECT_EQ(texture->contentSize(), Size(3, 2));
  EXPECT_EQ(texture->name(), "UI/pic.png");
  ASSERT_EQ(texture->pixels().size(), 3u * 2 * 4);
  EXPECT_EQ(pixelAt(*texture, 0, 0), gradient(0, 0));
  EXPECT_EQ(pixelAt(*texture, 2, 1), gradient(2, 1));
}

TEST_F(TextureTest, LoadsThroughASearchPathGivenRelativeToTheWorkingFolder) {
  writePng("UI/rel.png", 2, 2);
  FileUtils &files = FileUtils::shared();
  std::vector<std::string> saved = files.searchPaths();
  files.setSearchPaths({std::filesystem::relative(pathOf("")).string()});
  Texture2D *texture = TextureCache::shared().addImage("UI/rel.png");
  // Restored before the first ASSERT, which leaves the test at once on failure and would skip the
  // restoring.
  files.setSearchPaths(saved);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->pixelsWide(), 2);
}

TEST_F(TextureTest, PictureWithoutAlphaBecomesOpaqueRgba) {
  writePng("rgb.png", 2, 2, gradient, 3);
  Texture2D *texture = TextureCache::shared().addImage("rgb.png");
  ASSERT_NE(texture, nullptr);
  Color4B expected = gradient(1, 1);
  // The file has three channels, so the gradient's own alpha at (1, 1), 199, cannot come through.
  expected.a = 255;
  EXPECT_EQ(pixelAt(*texture, 1, 1), expected);
}

TEST_F(TextureTest, MissingOrUndecodablePictureGivesNullAndOneLogLine) {
  writePng("good.png", 4, 4);
  std::ifstream in(pathOf("good.png"), std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), {});
  writeFile("text.png", "not a picture at all");
  // A PNG opens with an 8-byte signature and a 25-byte header chunk, so 40 bytes keep the size
  // readable and break off in the next chunk. addImage must refuse even that.
  writeFile("truncated.png", png.substr(0, 40));
  writeFile("empty.png", "");

  for (const char *name : {"absent.png", "text.png", "truncated.png", "empty.png"}) {
    SCOPED_TRACE(name);
    // A new capture for each name, so that the count of one belongs to this name alone.
    LogCapture logs;
    EXPECT_EQ(TextureCache::shared().addImage(name), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find(name), std::string::npos) << logs.lines[0];
    EXPECT_EQ(TextureCache::shared().textureForKey(name), nullptr);
  }
  EXPECT_EQ(TextureCache::shared().textureCount(), 0u);
}

// Loading reads the header only; the pixels come when first asked for, and come
// back after a renderer has let them go.
TEST_F(TextureTest, PixelsAreDecodedWhenFirstAskedFor) {
  writePng("lazy.png", 3, 2, gradient);
  Texture2D *texture = TextureCache::shared().addImage("lazy.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->contentSize(), Size(3, 2));
  EXPECT_EQ(pixelAt(*texture, 2, 1), gradient(2, 1));
  texture->dropPixels();
  EXPECT_EQ(pixelAt(*texture, 2, 1), gradient(2, 1));

  // The comma operator writes the file first and then yields its name, so the picture exists when
  // addImage runs.
  Texture2D *gone = TextureCache::shared().addImage((writePng("gone.png", 2, 2), "gone.png"));
  ASSERT_NE(gone, nullptr);
  // Removed after the header was read and before any pixels were, so the failure falls on
  // pixels().
  std::filesystem::remove(pathOf("gone.png"));
  LogCapture logs;
  EXPECT_TRUE(gone->pixels().empty());
  EXPECT_TRUE(gone->pixels().empty());
  EXPECT_EQ(logs.lines.size(), 1u) << "said once";

  // No file stands behind these bytes to decode them from again, so dropPixels has to keep them.
  Ptr<Texture2D> given = Texture2D::createWithPixels(1, 1, {1, 2, 3, 4});
  given->dropPixels();
  EXPECT_EQ(given->pixels().size(), 4u) << "pixels given in memory stay";
}

// A frame's pictures decoded together give what each would have decoded alone; those a
// renderer holds or that no longer decode are left to pixels(), which says why.
TEST_F(TextureTest, PicturesDecodedTogetherAreTheOnesDecodedAlone) {
  TextureCache &cache = TextureCache::shared();
  std::vector<Texture2D *> pictures;
  for (int i = 0; i < 12; ++i)
    pictures.push_back(cache.addImage(
        (writePng("p" + std::to_string(i) + ".png", 3 + i, 2, gradient), "p" + std::to_string(i) + ".png")));
  Texture2D *held = cache.addImage((writePng("held.png", 2, 2), "held.png"));
  Texture2D *spoilt = cache.addImage((writePng("spoilt.png", 2, 2), "spoilt.png"));
  Ptr<Texture2D> given = Texture2D::createWithPixels(1, 1, {1, 2, 3, 4});
  int handle = 0;
  held->setRendererHandle(&handle, {});
  writeFile("spoilt.png", "no longer a picture");
  std::vector<Texture2D *> frame = pictures;
  // Sixteen entries in all: twelve pictures 3 to 14 wide, the three special ones, and pictures[0]
  // a second time to cover a duplicate.
  frame.insert(frame.end(), {held, spoilt, given.get(), pictures[0]});

  Texture2D::decodeTogether(frame);
  // With the files gone, pixels() can answer only from what decodeTogether left in memory.
  for (int i = 0; i < 12; ++i)
    std::filesystem::remove(pathOf("p" + std::to_string(i) + ".png"));
  std::filesystem::remove(pathOf("held.png"));
  LogCapture logs;
  for (Texture2D *picture : pictures) {
    ASSERT_EQ(picture->pixels().size(), size_t(picture->pixelsWide()) * 2 * 4) << picture->name();
    EXPECT_EQ(pixelAt(*picture, picture->pixelsWide() - 1, 1), gradient(picture->pixelsWide() - 1, 1));
  }
  EXPECT_TRUE(logs.lines.empty()) << "decoded before their files went";
  EXPECT_TRUE(held->pixels().empty()) << "a renderer has its own copy";
  EXPECT_TRUE(spoilt->pixels().empty());
  // Both lines come from pixels(): held is asked first and its file is gone, so the line about
  // spoilt is the second.
  ASSERT_EQ(logs.lines.size(), 2u);
  EXPECT_NE(logs.lines[1].find("spoilt.png"), std::string::npos) << logs.lines[1];
  EXPECT_EQ(given->pixels().size(), 4u);
}

TEST_F(TextureTest, CacheReturnsTheSameTextureForAName) {
  writePng("a.png", 2, 2);
  Texture2D *first = TextureCache::shared().addImage("a.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TextureCache::shared().addImage("a.png"), first);
  EXPECT_EQ(TextureCache::shared().textureForKey("a.png"), first);
  EXPECT_EQ(TextureCache::shared().textureForKey("b.png"), nullptr);

  Texture2D *byPath = TextureCache::shared().addImage(pathOf("a.png").string());
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(byPath->pixelsWide(), 2);
}

TEST_F(TextureTest, RemoveUnusedKeepsTexturesSomebodyHolds) {
  writePng("kept.png", 2, 2);
  writePng("dropped.png", 2, 2);
  Ptr<Texture2D> kept = TextureCache::shared().addImage("kept.png");
  ASSERT_NE(TextureCache::shared().addImage("dropped.png"), nullptr);
  // Drops the references the pool still has, so that being held means being held by `kept`.
  AutoreleasePool::shared().drain(); // the end of a frame

  TextureCache::shared().removeUnusedTextures();
  EXPECT_EQ(TextureCache::shared().textureForKey("kept.png"), kept.get());
  EXPECT_EQ(TextureCache::shared().textureForKey("dropped.png"), nullptr);
  EXPECT_EQ(TextureCache::shared().textureCount(), 1u);

  EXPECT_NE(TextureCache::shared().addImage("dropped.png"), nullptr); // loads again
}

TEST_F(TextureTest, RemoveByTextureByKeyAndAll) {
  for (const char *name : {"a.png", "b.png", "c.png"})
    writePng(name, 1, 1);
  TextureCache &cache = TextureCache::shared();
  Texture2D *a = cache.addImage("a.png");
  cache.addImage("b.png");
  cache.addImage("c.png");

  cache.removeTexture(a);
  EXPECT_EQ(cache.textureForKey("a.png"), nullptr);
  cache.removeTextureForKey("b.png");
  EXPECT_EQ(cache.textureForKey("b.png"), nullptr);
  EXPECT_NE(cache.textureForKey("c.png"), nullptr);
  cache.removeAllTextures();
  EXPECT_EQ(cache.textureCount(), 0u);
}

TEST_F(TextureTest, CreateWithPixelsChecksTheByteCount) {
  Texture2D *texture = Texture2D::createWithPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->contentSize(), Size(2, 1));
  EXPECT_EQ(pixelAt(*texture, 1, 0), (Color4B{5, 6, 7, 8}));

  LogCapture logs;
  EXPECT_EQ(Texture2D::createWithPixels(2, 2, {1, 2, 3, 4}), nullptr);
  // Two negative sides have a positive product, 4, and are refused all the same.
  EXPECT_EQ(Texture2D::createWithPixels(-1, -4, {1, 2, 3, 4}), nullptr);
  EXPECT_EQ(logs.lines.size(), 2u);
}

TEST_F(TextureTest, RendererHandleIsReleasedOnReplacementAndDeath) {
  std::vector<void *> released;
  int first = 0, second = 0;
  auto hook = [&](void *handle) { released.push_back(handle); };
  {
    Ptr<Texture2D> texture = Texture2D::createWithPixels(1, 1, {0, 0, 0, 0});
    // Leaves `texture` as the one owner, so the closing brace destroys it and must release the
    // second handle.
    AutoreleasePool::shared().drain();
    texture->setRendererHandle(&first, hook);
    EXPECT_EQ(texture->rendererHandle(), &first);
    texture->setRendererHandle(&second, hook);
    EXPECT_EQ(released, std::vector<void *>{&first});
  }
  EXPECT_EQ(released, (std::vector<void *>{&first, &second}));
}

} // namespace
} // namespace tv::test
