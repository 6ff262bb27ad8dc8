/*
 * Checks two kinds of text node: labels drawn with a real font into their own texture, and labels
 * assembled from the cells of a digit strip. Font labels are compared with each other and with the
 * font's own measurement, so no exact glyph sizes are assumed. Strip labels turn each character
 * into a source rect in the picture and a destination rect in the label, and both are checked by
 * number. The two have separate fixtures because only the first depends on an installed font.
 */
#include "SceneTestSupport.h"

#include <cmath>
#include <filesystem>

#include "engine/res/Font.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"

namespace tv::test {
namespace {

class LabelTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    // A skip in SetUp keeps the test body from running, so a machine without the font reports
    // skipped tests and not failed ones.
    if (!std::filesystem::exists(FontCache::kDefaultFont))
      GTEST_SKIP() << "system fonts not installed";
  }
};

TEST_F(LabelTest, MeasuresWithTheRealFont) {
  // "Arial" is not a font file here: the default font stands in, so the label still has a size.
  Label *version = Label::create("v1.2", "Arial", 20);
  Label *longer = Label::create("v1.2 build 1234", "Arial", 20);
  Label *bigger = Label::create("v1.2", "Arial", 40);
  Size size = version->getContentSize();
  EXPECT_GT(size.width, 10);
  EXPECT_GT(size.height, 15);
  EXPECT_GT(longer->getContentSize().width, size.width * 2);
  EXPECT_NEAR(longer->getContentSize().height, size.height, 1e-3);
  // Twice the font size gives twice the width only to within one unit, while the line heights are
  // held to a thousandth.
  EXPECT_NEAR(bigger->getContentSize().width, size.width * 2, 1);
  EXPECT_NEAR(Label::create("a\nb", "Arial", 20)->getContentSize().height, size.height * 2, 1e-3);

  TextSize measured = FontCache::shared().font("Arial")->measure("v1.2", 20);
  EXPECT_EQ(size, Size(measured.width, measured.height));
}

TEST_F(LabelTest, NewTextResizesAndRedrawsTheTexture) {
  Label *label = Label::create("0", "", 20);
  label->setColor({255, 0, 0});
  Texture2D *first = label->getTexture();
  ASSERT_NE(first, nullptr);
  // The content size can be fractional, so the texture takes the next whole pixel.
  EXPECT_EQ(first->pixelsWide(), int(std::ceil(label->getContentSize().width)));
  EXPECT_EQ(label->getTexture(), first);
  // Drawn in white; the renderer tints it with the displayed colour.
  bool inked = false;
  for (size_t i = 0; i < first->pixels().size(); i += 4)
    if (first->pixels()[i + 3] > 128) {
      inked = true;
      EXPECT_EQ(first->pixels()[i], 255);
      // Green is the telling channel: the label is red, so a tint baked into the texture would
      // leave 0 here.
      EXPECT_EQ(first->pixels()[i + 1], 255);
    }
  // Guards the loop above, which would pass without checking anything if the texture were blank.
  EXPECT_TRUE(inked);

  float narrow = label->getContentSize().width;
  label->setString("12345");
  EXPECT_EQ(label->getString(), "12345");
  EXPECT_GT(label->getContentSize().width, narrow * 3);
  ASSERT_NE(label->getTexture(), nullptr);
  EXPECT_GT(label->getTexture()->pixelsWide(), first->pixelsWide());

  label->setString("");
  EXPECT_EQ(label->getContentSize().width, 0);
  // Empty text has no texture, so users of getTexture have to expect null.
  EXPECT_EQ(label->getTexture(), nullptr);
}

class LabelAtlasTest : public SceneTest {};

TEST_F(LabelAtlasTest, CutsEachCharacterFromItsCell) {
  writePng("career/record/shuzi.png", 190, 34);
  // The strip holds 190 / 19 = 10 cells, and a character's cell is its distance from the start
  // character '0'.
  LabelAtlas *label = LabelAtlas::create("0123", "career/record/shuzi.png", 19, 34, '0');
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(76, 34));
  ASSERT_EQ(label->getQuads().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    expectRect(label->getQuads()[i].source, Rect(19.f * i, 0, 19, 34));
    expectRect(label->getQuads()[i].dest, Rect(19.f * i, 0, 19, 34));
  }

  label->setString("907");
  EXPECT_EQ(label->getString(), "907");
  EXPECT_EQ(label->getContentSize(), Size(57, 34));
  ASSERT_EQ(label->getQuads().size(), 3u);
  // Source follows the character and destination its position: '9' is cut at 9 * 19 = 171, and the
  // third character is placed at 2 * 19 = 38.
  expectRect(label->getQuads()[0].source, Rect(171, 0, 19, 34));
  expectRect(label->getQuads()[1].source, Rect(0, 0, 19, 34));
  expectRect(label->getQuads()[2].dest, Rect(38, 0, 19, 34));
}

TEST_F(LabelAtlasTest, FractionalItemWidthsReachTheLastCell) {
  writePng("UI/fonts/GetScore.png", 224, 34);
  // Ten cells of 22.4 fill the 224 pixels exactly, so '9' runs from 201.6 to the right edge. A
  // width cut down to 22 would start it at 198, and a strict edge check could lose it to rounding.
  LabelAtlas *label = LabelAtlas::create("9540", "UI/fonts/GetScore.png", 22.4f, 34, '0');
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(label->getContentSize().width, 89.6f, 1e-3);
  ASSERT_EQ(label->getQuads().size(), 4u);
  float cells[] = {9, 5, 4, 0};
  for (int i = 0; i < 4; ++i) {
    expectRect(label->getQuads()[i].source, Rect(22.4f * cells[i], 0, 22.4f, 34));
    expectRect(label->getQuads()[i].dest, Rect(22.4f * i, 0, 22.4f, 34));
  }
}

TEST_F(LabelAtlasTest, CharactersWithoutACellKeepTheirPlaceBlank) {
  writePng("digits.png", 100, 20);
  LabelAtlas *label = LabelAtlas::create("1:/2", "digits.png", 10, 20, '0');
  ASSERT_NE(label, nullptr);
  // The size counts four characters although two of them get no quad, so quad indices do not match
  // string indices.
  EXPECT_EQ(label->getContentSize(), Size(40, 20));
  // ':' is cell 10, past the strip; '/' comes before '0'.
  ASSERT_EQ(label->getQuads().size(), 2u);
  expectRect(label->getQuads()[0].dest, Rect(0, 0, 10, 20));
  expectRect(label->getQuads()[1].source, Rect(20, 0, 10, 20));
  // The '2' is the second quad but the fourth character, hence x = 30.
  expectRect(label->getQuads()[1].dest, Rect(30, 0, 10, 20));

  EXPECT_EQ(LabelAtlas::create("1", "missing.png", 10, 20, '0'), nullptr);
}

} // namespace
} // namespace tv::test
