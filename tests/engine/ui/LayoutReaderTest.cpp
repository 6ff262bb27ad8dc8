/*
 * Checks how a JSON layout becomes a widget tree. The fixture writes one large layout with the
 * pictures and sheet it names; LayoutReader::load turns it into widgets, and the tests look these
 * up by name or tag and compare them with the JSON. Smaller layouts, written on the spot, cover
 * scales, malformed input and missing pictures. Two kinds of failure are kept apart: a faulty
 * layout gives null and one log line, while a missing picture is logged and the widget stays. The
 * last test holds the example in the assets readme to the same reader.
 */
#include "UiTestSupport.h"

#include <fstream>
#include <iterator>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIHelper.h"

namespace tv::ui::test {
namespace {

// The full-screen page view comes first, so it is drawn under the rest.
const char *const kLayout = R"({
  "sheets": ["UI/sheet.plist"],
  "root": {
    "type": "Panel", "name": "root_Panel", "size": [1024, 615], "background": "UI/bg.png",
    "children": [
      {"type": "PageView", "name": "map_PagetView", "tag": 1826, "size": [1024, 615], "opacity": 200,
       "children": [
         {"type": "Panel", "name": "page1",
          "children": [{"type": "Button", "name": "m_1", "normal": "UI/up.png", "position": [100, 100]}]},
         {"type": "Panel", "name": "page2"}
       ]},
      {"type": "ImageView", "name": "title_Image", "tag": 12, "picture": "UI/title.png", "position": [512, 500]},
      {"type": "Panel", "name": "frame_Panel", "tag": 1875, "position": [100, 50], "size": [300, 200],
       "clipping": true, "touchable": true,
       "children": [
         {"type": "Button", "name": "quit_Button", "tag": 3055, "normal": "UI/up.png", "pressed": "UI/down.png",
          "position": [50, 40], "anchor": [0, 0], "zOrder": 2,
          "children": [{"type": "ImageView", "name": "down_Image", "tag": 1529, "picture": {"frame": "star.png"},
                        "visible": false}]},
         {"type": "TextAtlas", "name": "num_AtlasLabel", "tag": 53651, "text": "42", "charMap": "UI/digits.png",
          "itemWidth": 25, "itemHeight": 30, "startChar": "0", "position": [200, 100], "color": [255, 0, 0]},
         {"type": "Text", "name": "ID_Label", "text": "hello", "fontSize": 24},
         {"type": "CheckBox", "name": "chose_CheckBox", "background": "UI/box.png", "cross": "UI/cross.png",
          "selected": true, "enabled": false},
         {"type": "LoadingBar", "name": "up_ProgressBar", "picture": "UI/bar.png", "percent": 40,
          "direction": "right", "scale": 0.5, "bright": false},
         {"type": "TextField", "name": "name_TextField", "placeholder": "name", "maxLength": 7,
          "text": "abcdefghij", "size": [200, 30], "swallowTouches": false}
       ]},
      {"type": "ScrollView", "name": "equip_ScrollView", "size": [200, 300], "innerSize": [200, 900],
       "bounce": true, "position": [600, 100],
       "children": [{"type": "Panel", "name": "equip1_Panel", "size": [200, 100], "position": [0, 800]}]}
    ]
  }
})";

// The picture sizes are part of the expectations: a widget without a "size" takes its picture's,
// so changing one here changes what the tests must compare with.
class LayoutReaderTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    writePng("UI/bg.png", 32, 32); // stretched to the panel
    writePng("UI/title.png", 300, 80);
    writePng("UI/up.png", 120, 50);
    writePng("UI/down.png", 120, 50);
    // Ten cells of 25 × 30, matching "itemWidth" and "itemHeight" in the layout.
    writePng("UI/digits.png", 250, 30);
    writePng("UI/box.png", 40, 40);
    writePng("UI/cross.png", 30, 30);
    writePng("UI/bar.png", 400, 20);
    writePng("UI/sheet.png", 64, 64);
    // The frame is 32 × 20 inside a 64 × 64 sheet, so a widget that took the whole sheet would
    // have the wrong size.
    writeFile("UI/sheet.plist", R"({"frames": {"star.png": {"x": 32, "y": 0, "w": 32, "h": 20}}})");
    writeFile("UI/test.json", kLayout);
  }

  // Fails the test if the name is absent or belongs to another kind of widget, but still returns
  // null then: ASSERT cannot be used in a function that returns a value. The search goes through
  // the whole tree below `root`, not just its children.
  template <class T> T *find(Node *root, const std::string &name) {
    auto *widget = dynamic_cast<T *>(seekWidgetByName(root, name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
};

TEST_F(LayoutReaderTest, ALayoutLoadsIntoWidgetsWithItsNamesTagsSizesAndPositions) {
  LogCapture logs;
  Widget *root = LayoutReader::load("UI/test.json");
  ASSERT_NE(root, nullptr);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();

  auto *panel = dynamic_cast<Layout *>(root);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(root->getName(), "root_Panel");
  // The layout gives the root no "tag", and that shows as the invalid tag rather than 0.
  EXPECT_EQ(root->getTag(), Node::kInvalidTag);
  EXPECT_EQ(root->getContentSize(), Size(1024, 615));
  EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(panel->getBackGroundImage()->getTexture()->name(), "UI/bg.png");
  // The page view, the title, the frame and the scroll view; widgets deeper down are not counted.
  EXPECT_EQ(root->getChildrenCount(), 4u);

  auto *title = find<ImageView>(root, "title_Image");
  EXPECT_EQ(title->getTag(), 12);
  EXPECT_EQ(title->getContentSize(), Size(300, 80)); // the picture's
  EXPECT_EQ(title->getPosition(), Vec2(512, 500));
  // The layout names no anchor here: a picture is anchored at its centre, whereas the root panel
  // above sits on its bottom-left corner.
  EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_FALSE(title->isTouchEnabled());

  auto *frame = find<Layout>(root, "frame_Panel");
  EXPECT_EQ(frame->getTag(), 1875);
  EXPECT_EQ(frame->getPosition(), Vec2(100, 50));
  EXPECT_EQ(frame->getContentSize(), Size(300, 200));
  EXPECT_TRUE(frame->isClippingEnabled());
  EXPECT_TRUE(frame->isTouchEnabled());
  EXPECT_EQ(frame->getChildrenCount(), 6u);

  auto *quit = find<Button>(root, "quit_Button");
  EXPECT_EQ(quit->getParent(), frame);
  EXPECT_EQ(quit->getTag(), 3055);
  EXPECT_EQ(quit->getContentSize(), Size(120, 50));
  // The button's centre anchor would be the default, so this shows that "anchor" in the layout
  // wins.
  EXPECT_EQ(quit->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(quit->getLocalZOrder(), 2);
  // A button takes touches without the layout saying so; the picture above does not, and the panel
  // needed "touchable".
  EXPECT_TRUE(quit->isTouchEnabled());
  // Searched from the button and not from the root, which also shows that children hang under a
  // widget that is no container.
  auto *mark = dynamic_cast<ImageView *>(seekWidgetByTag(quit, 1529));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->getName(), "down_Image");
  EXPECT_FALSE(mark->isVisible());
  // The size of the frame in the sheet, not of the sheet's picture.
  EXPECT_EQ(mark->getContentSize(), Size(32, 20));
  EXPECT_TRUE(
      mark->getRenderer()->isFrameDisplayed(SpriteFrameCache::shared().getSpriteFrameByName("star.png")));

  auto *number = dynamic_cast<TextAtlas *>(seekWidgetByTag(root, 53651));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->getString(), "42");
  // Two digits of 25 × 30 each stand side by side.
  EXPECT_EQ(number->getContentSize(), Size(50, 30));
  EXPECT_EQ(number->getColor(), Color3B({255, 0, 0}));

  EXPECT_EQ(find<Text>(root, "ID_Label")->getFontSize(), 24);
  auto *box = find<CheckBox>(root, "chose_CheckBox");
  EXPECT_TRUE(box->isSelected());
  EXPECT_FALSE(box->isEnabled());
  auto *bar = find<LoadingBar>(root, "up_ProgressBar");
  EXPECT_EQ(bar->getPercent(), 40);
  EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
  EXPECT_EQ(bar->getScaleX(), 0.5f);
  EXPECT_FALSE(bar->isBright());
  auto *field = find<TextField>(root, "name_TextField");
  // "maxLength" is 7, so the ten letters of "text" are cut to the first seven, even though the
  // text comes from the layout and not from typing.
  EXPECT_EQ(field->getString(), "abcdefg");
  EXPECT_EQ(field->getPlaceHolder(), "name");
  EXPECT_EQ(field->getContentSize(), Size(200, 30));
  EXPECT_FALSE(field->isSwallowTouches());

  auto *list = find<ScrollView>(root, "equip_ScrollView");
  EXPECT_TRUE(list->isBounceEnabled());
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 900));
  // The view opens at the top of its contents: with y pointing up, the 900-high container must
  // hang 300 - 900 = -600 below the view's corner.
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -600));
  Widget *row = find<Layout>(root, "equip1_Panel");
  // Children of a scroll view go into its inner container, so they move with it, and their
  // positions are measured from there.
  EXPECT_EQ(row->getParent(), list->getInnerContainer());
  EXPECT_EQ(row->getPosition(), Vec2(0, 800));

  auto *pages = dynamic_cast<PageView *>(seekWidgetByTag(root, 1826));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->getName(), "map_PagetView");
  EXPECT_EQ(pages->getOpacity(), 200);
  ASSERT_EQ(pages->getPageCount(), 2);
  EXPECT_EQ(pages->getPage(1)->getName(), "page2");
  // "page2" has no size in the layout, so a page takes the size of its page view.
  EXPECT_EQ(pages->getPage(1)->getContentSize(), Size(1024, 615));
  EXPECT_EQ(seekWidgetByName(pages->getPage(0), "m_1")->getPosition(), Vec2(100, 100));
}

TEST_F(LayoutReaderTest, TouchesOnALoadedLayoutReachTheWidgetUnderTheFinger) {
  Widget *root = LayoutReader::load("UI/test.json");
  ASSERT_NE(root, nullptr);
  scene->addChild(root);
  // One log for each widget, so a touch that reached both would be noticed.
  PhaseLog quitLog, frameLog;
  seekWidgetByName(root, "quit_Button")->addTouchEventListener(quitLog.callback());
  seekWidgetByTag(root, 1875)->addTouchEventListener(frameLog.callback());

  // The button's corner is the frame's (100, 50) plus its own (50, 40), and it measures 120 × 50.
  // The point lies in the frame as well, and the child in front must take the touch alone.
  tap({200, 100}); // on quit_Button (150..270, 90..140)
  EXPECT_EQ(quitLog.phases, (std::vector{Phase::Began, Phase::Ended}));
  EXPECT_TRUE(frameLog.phases.empty());
  // Inside the frame's 100..400 by 50..250 and clear of the button. The full-screen page view lies
  // here too, but behind the frame.
  tap({390, 60}); // on the frame only
  EXPECT_EQ(frameLog.phases, (std::vector{Phase::Began, Phase::Ended}));
}

TEST_F(LayoutReaderTest, EachLoadBuildsAFreshTree) {
  Widget *first = LayoutReader::load("UI/test.json");
  Widget *second = LayoutReader::load("UI/test.json");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Compared deeper down as well, because two new roots could still share their children.
  EXPECT_NE(seekWidgetByTag(first, 3055), seekWidgetByTag(second, 3055));
}

// "scale" is one number for both axes or a pair; a negative one mirrors (the map's arrow is
// a picture scaled (1, -1): upside down).
TEST_F(LayoutReaderTest, AScaleIsOneNumberForBothAxesOrAPair) {
  struct Case {
    const char *scale;
    float x, y;
  };
  const Case cases[] = {{"0.5", 0.5f, 0.5f}, {"[1, -1]", 1, -1}, {"[-1, 1]", -1, 1}, {"[2, 0.25]", 2, 0.25f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scale);
    // The same file name is rewritten for each case, so load has to read the file anew each time.
    writeFile("UI/scaled.json",
              std::string(R"({"root": {"type": "ImageView", "picture": "UI/title.png", "scale": )") +
                  c.scale + "}}");
    Widget *root = LayoutReader::load("UI/scaled.json");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getScaleX(), c.x);
    EXPECT_FLOAT_EQ(root->getScaleY(), c.y);
  }
}

TEST_F(LayoutReaderTest, ABadLayoutGivesNullAndOneLogLineNamingTheFileAndTheProblem) {
  struct Case {
    const char *json; // null: no file at all
    // Text that must occur in the log line. Where the fault lies inside the tree, it includes the
    // path to the widget, such as root "a_Panel".children[0], with the name left out for a widget
    // that has none.
    const char *problem;
  };
  // Each layout breaks one rule. Unknown keys are errors too, at the top level and in a widget, so
  // a misspelt "tga" is reported and not silently dropped.
  const Case cases[] = {
      {nullptr, "file not found"},
      {R"({"root": )", "bad JSON at offset"},
      {"[]", "must be an object"},
      {"{}", "no \"root\""},
      {R"({"root": {"type": "Panel"}, "version": 2})", "unknown key \"version\""},
      {R"({"root": {"name": "a"}})", "root \"a\": no \"type\""},
      {R"({"root": {"type": "Buton"}})", "root: unknown type \"Buton\""},
      {R"({"root": {"type": "Panel", "name": "a_Panel", "children": [{"type": "Button", "tga": 3}]}})",
       "root \"a_Panel\".children[0]: unknown key \"tga\" for a Button"},
      {R"({"root": {"type": "Panel", "tag": "12"}})", "\"tag\" must be an integer"},
      {R"({"root": {"type": "Panel", "color": [1, 2]}})", "\"color\" must be three integers 0..255"},
      {R"({"root": {"type": "Panel", "size": [-1, 2]}})", "\"size\" must not be negative"},
      {R"({"root": {"type": "ImageView", "picture": {"file": "a.png"}}})", "\"picture\" must be a file name"},
      {R"({"root": {"type": "TextAtlas", "text": "1"}})", "a TextAtlas needs \"charMap\""},
      {R"({"root": {"type": "ScrollView", "direction": "up"}})", "\"direction\" must be"},
      {R"({"root": {"type": "Panel", "children": {}}})", "\"children\" must be a list"},
      {R"({"sheets": "a.plist", "root": {"type": "Panel"}})", "sheets: must be a list"},
  };
  for (const Case &c : cases) {
    // The null case needs words of its own, since there is no text to show for it.
    SCOPED_TRACE(c.json ? c.json : "(no file)");
    const std::string file = "UI/bad.json";
    if (c.json)
      writeFile(file, c.json);
    else
      std::filesystem::remove(FileUtils::shared().fullPathForFilename(file));
    // Started once the file is written or removed, so the single line counted is from load itself.
    LogCapture logs;
    EXPECT_EQ(LayoutReader::load(file), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("LayoutReader: 'UI/bad.json': "), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[0].find(c.problem), std::string::npos) << logs.lines[0];
  }
}

TEST_F(LayoutReaderTest, AMissingPictureIsLoggedByTheCacheAndTheWidgetStays) {
  writeFile("UI/gap.json",
            R"({"root": {"type": "ImageView", "name": "gap_Image", "picture": "UI/none.png"}})");
  LogCapture logs;
  Widget *root = LayoutReader::load("UI/gap.json");
  // The reader goes on without the picture: the widget exists under its name and the rest of a
  // layout would still be usable.
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getName(), "gap_Image");
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("UI/none.png"), std::string::npos);
}

// Ties the documentation to the code: the readme must keep its "## UI layouts" heading with a json
// block after it, and the example must keep tags 1524, on a button, and 1529.
TEST_F(LayoutReaderTest, TheExampleOfTheAssetsReadmeLoads) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/assets/README.md");
  std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t section = readme.find("## UI layouts");
  ASSERT_NE(section, std::string::npos);
  // Searched from the heading on, so json blocks in earlier sections are passed over.
  size_t start = readme.find("```json\n", section);
  ASSERT_NE(start, std::string::npos);
  // Skips the opening fence: three backticks, "json" and the line break make 8 characters.
  start += 8;
  writeFile("UI/example.json", readme.substr(start, readme.find("```", start) - start));

  LogCapture logs; // its pictures are not there
  Widget *root = LayoutReader::load("UI/example.json");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(dynamic_cast<Button *>(seekWidgetByTag(root, 1524)), nullptr);
  EXPECT_NE(seekWidgetByTag(root, 1529), nullptr);
  // Lines about absent pictures are expected here; a line from LayoutReader would mean that the
  // example itself is faulty.
  for (const std::string &line : logs.lines)
    EXPECT_EQ(line.find("LayoutReader"), std::string::npos) << line;
}

} // namespace
} // namespace tv::ui::test
