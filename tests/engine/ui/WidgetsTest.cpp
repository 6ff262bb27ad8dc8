/*
 * Checks the simpler widgets on their own: picture, panel, check box, loading bar, digit strip,
 * label and text field. Where pictures are needed, a test writes small ones first, then sets or
 * taps the widget and compares its state with what its renderer would draw. Sizes come from the
 * picture or text unless set by hand, and wrong input is clamped, dropped or refused. The text
 * field tests also follow which field is attached for input, a state shared by all fields.
 */
#include "UiTestSupport.h"

#include <cmath>

#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace tv::ui::test {
namespace {

class WidgetsTest : public UiTest {};

TEST_F(WidgetsTest, AnImageTakesItsPictureSizeUnlessGivenOneAndKeepsItsPictureWhenOneIsMissing) {
  writePng("a.png", 40, 20);
  writePng("b.png", 10, 10);
  ImageView *image = ImageView::create("a.png");
  EXPECT_EQ(image->getContentSize(), Size(40, 20));
  EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));

  image->setContentSize({80, 80});
  EXPECT_FLOAT_EQ(image->getRenderer()->getScaleX(), 2);
  EXPECT_FLOAT_EQ(image->getRenderer()->getScaleY(), 4);
  image->loadTexture("b.png"); // the set size stays; the new picture fills it
  EXPECT_EQ(image->getContentSize(), Size(80, 80));
  EXPECT_FLOAT_EQ(image->getRenderer()->getScaleX(), 8);

  // Started only now, so the count below covers just the missing picture.
  LogCapture logs;
  EXPECT_FALSE(image->loadTexture("missing.png"));
  EXPECT_EQ(image->getTextureName(), "b.png");
  EXPECT_EQ(image->getRenderer()->getTexture()->name(), "b.png");
  EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(WidgetsTest, APanelTakesItsBackgroundsSizeAndStretchesItToASetSize) {
  writePng("bg.png", 64, 32);
  Layout *panel = Layout::create();
  EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
  ASSERT_TRUE(panel->setBackGroundImage("bg.png"));
  EXPECT_EQ(panel->getContentSize(), Size(64, 32));
  panel->setContentSize({128, 128});
  EXPECT_FLOAT_EQ(panel->getBackGroundImage()->getScaleY(), 4);
  panel->setPosition(10, 20);
  panel->setClippingEnabled(true);
  // The anchor is the bottom left corner and the panel has no parent, so the rectangle starts at
  // its position.
  EXPECT_EQ(panel->getClippingRect(), Rect(10, 20, 128, 128));
}

TEST_F(WidgetsTest, ACheckBoxTogglesOnATapReleasedOnItAndReportsTheNewState) {
  writePng("box.png", 40, 40);
  writePng("cross.png", 20, 20);
  CheckBox *box = CheckBox::create("box.png", "cross.png");
  box->setPosition(100, 100);
  scene->addChild(box);
  std::vector<CheckBox::EventType> events;
  box->addEventListener([&](CheckBox *sender, CheckBox::EventType type) {
    EXPECT_EQ(sender, box);
    events.push_back(type);
  });
  EXPECT_EQ(box->getContentSize(), Size(40, 40));
  EXPECT_FALSE(box->getFrontCrossRenderer()->isVisible());

  tap({100, 100});
  EXPECT_TRUE(box->isSelected());
  EXPECT_TRUE(box->getFrontCrossRenderer()->isVisible());
  tap({100, 100});
  EXPECT_FALSE(box->isSelected());
  EXPECT_EQ(events, (std::vector{CheckBox::EventType::Selected, CheckBox::EventType::Unselected}));

  // A press that ends elsewhere does not toggle, so the event count further down stays at the 2
  // from the taps.
  down({100, 100}), up({300, 300}); // released elsewhere
  box->setSelected(true);           // by code: no event
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(box->getFrontCrossRenderer()->isVisible());
}

TEST_F(WidgetsTest, ALoadingBarClampsItsPercentAndGrowsFromItsSide) {
  writePng("bar.png", 200, 20);
  LoadingBar *bar = LoadingBar::create("bar.png", 0);
  EXPECT_EQ(bar->getContentSize(), Size(200, 20));
  // NaN is neither below 0 nor above 100, so two plain comparisons would let it pass; the bar has
  // to turn it into 0.
  const std::pair<float, float> cases[] = {{-5, 0}, {0, 0}, {37.5f, 37.5f}, {100, 100}, {150, 100}, {NAN, 0}};
  for (auto [given, kept] : cases) {
    bar->setPercent(given);
    EXPECT_EQ(bar->getPercent(), kept) << given;
    EXPECT_EQ(bar->getRenderer()->getPercentage(), kept) << given;
  }

  bar->setPercent(25);
  std::vector<Vec2> shown = bar->getRenderer()->getVisiblePolygon();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NEAR(shown[0].x, 0, 1e-3);
  // 25% of 200 is 50, measured from the left; corners 0 and 2 are opposite ones.
  EXPECT_NEAR(shown[2].x, 50, 1e-3);
  bar->setDirection(LoadingBar::Direction::Right);
  shown = bar->getRenderer()->getVisiblePolygon();
  // The same 50 now hangs on the right end: 200 - 50 = 150.
  EXPECT_NEAR(shown[0].x, 150, 1e-3);
  EXPECT_NEAR(shown[2].x, 200, 1e-3);
}

TEST_F(WidgetsTest, ATextAtlasCutsItsDigitsFromTheStrip) {
  writePng("digits.png", 250, 30); // ten cells of 25
  // '0' names the character in the first cell; the others follow by code, so '3' is cut at 3 * 25
  // = 75 and '5' at 125.
  TextAtlas *atlas = TextAtlas::create("305", "digits.png", 25, 30, '0');
  EXPECT_EQ(atlas->getContentSize(), Size(75, 30));
  const auto &quads = atlas->getRenderer()->getQuads();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].source, Rect(75, 0, 25, 30));
  EXPECT_EQ(quads[1].source, Rect(0, 0, 25, 30));
  EXPECT_EQ(quads[2].source, Rect(125, 0, 25, 30));
  EXPECT_EQ(quads[2].dest, Rect(50, 0, 25, 30));

  atlas->setString("12");
  EXPECT_EQ(atlas->getString(), "12");
  EXPECT_EQ(atlas->getContentSize(), Size(50, 30));
  atlas->setColor({255, 0, 0});
  EXPECT_EQ(atlas->getRenderer()->getColor(), Color3B({255, 0, 0}));
}

TEST_F(WidgetsTest, ATextIsAsLargeAsItsText) {
  Text *text = Text::create("ID", "", 20);
  // A copy, so it keeps the old width after the text changes. Exact widths depend on the font, so
  // the test only compares them.
  Size two = text->getContentSize();
  EXPECT_GT(two.width, 0);
  text->setString("ID 12345");
  EXPECT_GT(text->getContentSize().width, two.width);
  EXPECT_EQ(text->getRenderer()->getString(), "ID 12345");
}

class TextFieldTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    field = TextField::create("Your name", "", 20);
    field->setContentSize({300, 40});
    field->setPosition(512, 300);
    field->addEventListener([this](TextField *, TextField::EventType type) { events.push_back(type); });
    scene->addChild(field);
  }
  TextField *field = nullptr;
  std::vector<TextField::EventType> events;
};

TEST_F(TextFieldTest, ThePlaceholderShowsTintedWhileTheTextIsEmpty) {
  EXPECT_EQ(field->getString(), "");
  EXPECT_EQ(field->getRenderer()->getString(), "Your name");
  EXPECT_EQ(field->getRenderer()->getColor(), TextField::kDefaultPlaceHolderColor);
  field->insertText("Ann");
  EXPECT_EQ(field->getRenderer()->getString(), "Ann");
  EXPECT_EQ(field->getRenderer()->getColor(), Color3B::white());
  // Each call removes one character and reports its own event, while the insert of three
  // characters above reported one.
  field->deleteBackward(), field->deleteBackward(), field->deleteBackward();
  EXPECT_EQ(field->getRenderer()->getString(), "Your name");
  field->deleteBackward(); // nothing left: no event
  EXPECT_EQ(events, std::vector<TextField::EventType>(
                        {TextField::EventType::InsertText, TextField::EventType::DeleteBackward,
                         TextField::EventType::DeleteBackward, TextField::EventType::DeleteBackward}));
}

TEST_F(TextFieldTest, TheMaximumLengthCountsCharactersNotBytes) {
  const std::string ni = "\xe4\xbd\xa0"; // a 3-byte character
  field->setMaxLength(4);
  // Three characters but five bytes, which leaves room for one more: of the next three only c gets
  // in.
  field->insertText(ni + "ab");
  field->insertText("cde");
  EXPECT_EQ(field->getString(), ni + "abc");
  field->deleteBackward();
  field->deleteBackward();
  field->deleteBackward();
  EXPECT_EQ(field->getString(), ni);
  field->deleteBackward(); // the whole character goes
  EXPECT_EQ(field->getString(), "");

  // The limit also cuts text set by code, and lowering it cuts text already there.
  field->setString("abcdefgh");
  EXPECT_EQ(field->getString(), "abcd");
  field->setMaxLength(2);
  EXPECT_EQ(field->getString(), "ab");
  // Zero means no limit, not no text.
  field->setMaxLength(0);
  field->insertText("cdefgh");
  EXPECT_EQ(field->getString(), "abcdefgh");
}

TEST_F(TextFieldTest, BytesThatAreNotUtf8AndControlCharactersAreDropped) {
  // The literal is split because b is a hex digit and would be read into \xbd. Dropped are the
  // control characters \x01 and tab, the byte \xff, and \xe4\xbd, a three-byte character that
  // lacks its last byte; the b after it is kept.
  field->insertText("a\x01\xff\xe4\xbd"
                    "b\tc\xc3\xa9");
  EXPECT_EQ(field->getString(), "abc\xc3\xa9");
}

TEST_F(TextFieldTest, ATapAttachesItATouchElsewhereOrANewLineDetachesIt) {
  EXPECT_EQ(TextField::getAttached(), nullptr);
  tap({512, 300});
  EXPECT_TRUE(field->isAttached());
  EXPECT_EQ(TextField::getAttached(), field);
  tap({512, 305}); // on the field again: stays attached
  EXPECT_TRUE(field->isAttached());
  tap({100, 100});
  EXPECT_EQ(TextField::getAttached(), nullptr);

  tap({512, 300});
  // The new line ends the input: Bo goes in as one insert, the field detaches, and the b after it
  // is lost.
  field->insertText("Bo\nb");
  EXPECT_EQ(field->getString(), "Bo");
  EXPECT_FALSE(field->isAttached());
  EXPECT_EQ(events, std::vector<TextField::EventType>(
                        {TextField::EventType::AttachWithIME, TextField::EventType::DetachWithIME,
                         TextField::EventType::AttachWithIME, TextField::EventType::InsertText,
                         TextField::EventType::DetachWithIME}));

  field->attachWithIME();
  field->removeFromParent();
  // A removed field must let go of the attachment, or getAttached would go on returning it.
  EXPECT_EQ(TextField::getAttached(), nullptr);
}

TEST_F(TextFieldTest, AHiddenOrDisabledFieldDoesNotAttach) {
  field->setEnabled(false);
  EXPECT_FALSE(field->attachWithIME());
  field->setEnabled(true);
  field->setVisible(false);
  EXPECT_FALSE(field->attachWithIME());
  field->setVisible(true);
  EXPECT_TRUE(field->attachWithIME());
}

} // namespace
} // namespace tv::ui::test
