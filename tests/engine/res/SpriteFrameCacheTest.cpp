/*
 * Loads JSON sprite sheets into the shared frame cache and checks which frames and textures come
 * out, and what remains after removals, purges and failed loads. The tests start from two sheets
 * written into the asset folder, one with three gem frames and one with two burst frames. A sheet
 * is loaded by its path, its frames are then asked for by bare name, and the picture behind them
 * is looked up in the texture cache by path. Since names are global across sheets, several tests
 * turn on which sheet owns a name at the moment.
 */
#include "ResTestSupport.h"

#include "engine/base/Ptr.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/res/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace tv::test {
namespace {

class SpriteFrameCacheTest : public ResTest {
protected:
  void SetUp() override {
    ResTest::SetUp();
    writePng("UI/main/gem.png", 142, 71);
    // The two gem frames leave out offset and source size to exercise the defaults, while star.png
    // sets them to values that differ from its own rect. The picture is 142 wide, so two frames of
    // 71 fill it exactly.
    writeFile("UI/main/gem.plist", R"({"texture": "gem.png", "frames": {
      "a0.png": {"x": 0, "y": 0, "w": 71, "h": 71},
      "a1.png": {"x": 71, "y": 0, "w": 71, "h": 71},
      "star.png": {"x": 10, "y": 20, "w": 30, "h": 40, "offsetX": 2, "offsetY": -3, "sourceW": 50, "sourceH": 60}
    }})");
    writePng("fx/burst.png", 64, 32);
    writeFile("fx/burst.plist", R"({"frames": {
      "burst0.png": {"x": 0, "y": 0, "w": 32, "h": 32},
      "burst1.png": {"x": 32, "y": 0, "w": 32, "h": 32}
    }})");
  }
  // The same object serves every test in the process, so the frame counts below hold only when no
  // earlier test has left frames behind.
  SpriteFrameCache &cache = SpriteFrameCache::shared();
};

TEST_F(SpriteFrameCacheTest, LoadsFramesWithTheirRectsFromTheSheetsPicture) {
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  // The sheet says just "gem.png", but the key includes the folder: a picture named in a sheet is
  // looked for beside that sheet.
  Texture2D *texture = TextureCache::shared().textureForKey("UI/main/gem.png");
  ASSERT_NE(texture, nullptr);

  SpriteFrame *a1 = cache.getSpriteFrameByName("a1.png");
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(a1->texture(), texture);
  EXPECT_EQ(a1->rect(), Rect(71, 0, 71, 71));
  // With no offset or source size in the entry, the offset falls back to zero and the original
  // size to the rect's own 71 x 71.
  EXPECT_EQ(a1->offset(), Vec2());
  EXPECT_EQ(a1->originalSize(), Size(71, 71));

  SpriteFrame *star = cache.getSpriteFrameByName("star.png");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->rect(), Rect(10, 20, 30, 40));
  EXPECT_EQ(star->offset(), Vec2(2, -3));
  EXPECT_EQ(star->originalSize(), Size(50, 60));
  EXPECT_EQ(cache.frameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, PictureDefaultsToTheSheetNameOrComesFromTheCaller) {
  ASSERT_TRUE(cache.addSpriteFramesWithFile("fx/burst.plist")); // no "texture": fx/burst.png
  EXPECT_EQ(cache.getSpriteFrameByName("burst1.png")->texture(),
            TextureCache::shared().textureForKey("fx/burst.png"));

  writePng("other/gem2.png", 142, 71);
  // The caller's picture overrides the sheet's "texture" entry. Unlike that entry it is not taken
  // relative to the sheet: the key is other/gem2.png, not UI/main/other/gem2.png.
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist", "other/gem2.png"));
  EXPECT_EQ(cache.getSpriteFrameByName("a0.png")->texture(),
            TextureCache::shared().textureForKey("other/gem2.png"));
}

TEST_F(SpriteFrameCacheTest, SecondLoadOfASheetDoesNothing) {
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  SpriteFrame *before = cache.getSpriteFrameByName("a0.png");
  // The file changes between the loads, so if the second call applied it, a0.png would get the
  // rect (1, 1, 2, 2). The old pointer and rect show that the call succeeds without touching the
  // frames.
  writeFile("UI/main/gem.plist",
            R"({"texture": "gem.png", "frames": {"a0.png": {"x": 1, "y": 1, "w": 2, "h": 2}}})");

  EXPECT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  EXPECT_EQ(cache.getSpriteFrameByName("a0.png"), before);
  EXPECT_EQ(before->rect(), Rect(0, 0, 71, 71));
  EXPECT_EQ(cache.frameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, RemovingOneSheetLeavesTheOthers) {
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  ASSERT_TRUE(cache.addSpriteFramesWithFile("fx/burst.plist"));
  cache.removeSpriteFramesFromFile("fx/burst.plist");

  LogCapture logs; // misses are expected here
  EXPECT_EQ(cache.getSpriteFrameByName("burst0.png"), nullptr);
  EXPECT_NE(cache.getSpriteFrameByName("a0.png"), nullptr);
  // Five frames were loaded and the two burst frames are gone.
  EXPECT_EQ(cache.frameCount(), 3u);

  // Removal must also forget that the sheet was loaded. Otherwise this call would return true and
  // add nothing, as a repeated load does.
  ASSERT_TRUE(cache.addSpriteFramesWithFile("fx/burst.plist")); // loads again
  EXPECT_NE(cache.getSpriteFrameByName("burst0.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, LaterSheetWinsASharedNameAndKeepsItWhenTheFirstGoes) {
  writeFile("fx/other.plist",
            R"({"texture": "burst.png", "frames": {"a0.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  ASSERT_TRUE(cache.addSpriteFramesWithFile("fx/other.plist"));
  EXPECT_EQ(cache.getSpriteFrameByName("a0.png")->rect(), Rect(0, 0, 8, 8));

  // The name a0.png has passed to fx/other.plist by now, so removing the gem sheet must not take
  // it along just because that sheet once listed it.
  cache.removeSpriteFramesFromFile("UI/main/gem.plist");
  ASSERT_NE(cache.getSpriteFrameByName("a0.png"), nullptr);
  EXPECT_EQ(cache.getSpriteFrameByName("a0.png")->rect(), Rect(0, 0, 8, 8));

  // The first sheet lost a name to the second, so loading it again restores its frames.
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  EXPECT_EQ(cache.getSpriteFrameByName("a0.png")->rect(), Rect(0, 0, 71, 71));
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsHeldFramesAndTheSheetReloadsTheRest) {
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  // This reference comes on top of the cache's own and is what marks a1.png as in use.
  Ptr<SpriteFrame> held = cache.getSpriteFrameByName("a1.png");
  // Pending autoreleases can keep new frames referenced, so the pool is emptied before asking
  // which frames are unused.
  AutoreleasePool::shared().drain();

  cache.removeUnusedSpriteFrames();
  EXPECT_EQ(cache.frameCount(), 1u);
  EXPECT_EQ(cache.getSpriteFrameByName("a1.png"), held.get());

  // Frames hold the picture, so it survives the texture purge too.
  TextureCache::shared().removeUnusedTextures();
  EXPECT_EQ(TextureCache::shared().textureForKey("UI/main/gem.png"), held->texture());

  // A board built after the purge loads the sheet again and must find every gem.
  ASSERT_TRUE(cache.addSpriteFramesWithFile("UI/main/gem.plist"));
  // The purge took a0.png and star.png, so the sheet may no longer count as loaded, or the call
  // above would be a no-op. The count goes from 1 back to 3.
  EXPECT_NE(cache.getSpriteFrameByName("a0.png"), nullptr);
  EXPECT_EQ(cache.frameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, UnreadableSheetsFailWithALogLineAndAreRetried) {
  // Together with the absent file these cover four ways to fail: no file, text that is not JSON,
  // no "frames" key, and a picture that cannot be found.
  writeFile("bad/notjson.plist", "<plist><dict/></plist>");
  writeFile("bad/noframes.plist", R"({"texture": "x.png"})");
  writeFile("bad/nopicture.plist", R"({"texture": "missing.png", "frames": {}})");
  for (const char *sheet :
       {"bad/absent.plist", "bad/notjson.plist", "bad/noframes.plist", "bad/nopicture.plist"}) {
    SCOPED_TRACE(sheet);
    // A new capture for each sheet keeps the count of one line per failure separate.
    LogCapture logs;
    EXPECT_FALSE(cache.addSpriteFramesWithFile(sheet));
    EXPECT_EQ(logs.lines.size(), 1u);
  }
  EXPECT_EQ(cache.frameCount(), 0u);

  writePng("bad/missing.png", 4, 4);
  writeFile("bad/nopicture.plist",
            R"({"texture": "missing.png", "frames": {"f.png": {"x": 0, "y": 0, "w": 4, "h": 4}}})");
  // The earlier failure is not remembered: the same path loads once its picture exists.
  EXPECT_TRUE(cache.addSpriteFramesWithFile("bad/nopicture.plist"));
  EXPECT_NE(cache.getSpriteFrameByName("f.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadFrameEntriesAreSkippedOneLogLineEach) {
  // One good entry among five bad ones: missing sizes, a number given as text, a rect past the
  // edge (100 + 71 = 171, the picture is 142 wide), a negative width, and a value that is no
  // object. The load as a whole still succeeds.
  writeFile("UI/main/mixed.plist", R"({"texture": "gem.png", "frames": {
    "ok.png": {"x": 0, "y": 0, "w": 71, "h": 71},
    "nokeys.png": {"x": 0, "y": 0},
    "text.png": {"x": "0", "y": 0, "w": 1, "h": 1},
    "outside.png": {"x": 100, "y": 0, "w": 71, "h": 71},
    "negative.png": {"x": 0, "y": 0, "w": -1, "h": 1},
    "notobject.png": 5
  }})");
  LogCapture logs;
  EXPECT_TRUE(cache.addSpriteFramesWithFile("UI/main/mixed.plist"));
  EXPECT_EQ(logs.lines.size(), 5u);
  EXPECT_EQ(cache.frameCount(), 1u);
  EXPECT_NE(cache.getSpriteFrameByName("ok.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsNullAndLoggedOnce) {
  LogCapture logs;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(cache.getSpriteFrameByName("nothing.png"), nullptr);
  // Three misses of one name give one line, so asking for a missing frame repeatedly does not fill
  // the log.
  EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(SpriteFrameCacheTest, HandAddedFramesAndFramesOfAWholePicture) {
  Texture2D *texture = TextureCache::shared().addImage("UI/main/gem.png");
  SpriteFrame *whole = SpriteFrame::createWithTexture(texture);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->rect(), Rect(0, 0, 142, 71));
  EXPECT_EQ(whole->originalSize(), Size(142, 71));

  cache.addSpriteFrame(whole, "whole");
  EXPECT_EQ(cache.getSpriteFrameByName("whole"), whole);

  LogCapture logs;
  // The rect ends at 100 + 43 = 143, one pixel past the right edge of the 142 wide picture.
  EXPECT_EQ(SpriteFrame::create(texture, Rect(100, 0, 43, 71)), nullptr);
  EXPECT_EQ(logs.lines.size(), 1u);
  // The null texture cases come after the log count, so only their null result is fixed here, not
  // whether they log.
  EXPECT_EQ(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)), nullptr);
  EXPECT_EQ(SpriteFrame::createWithTexture(nullptr), nullptr);
}

} // namespace
} // namespace tv::test
