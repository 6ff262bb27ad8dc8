// The screen layouts and the main menu's element list, as the game reads them from the
// asset folder: every widget the screens look up is there with its type, nothing lies off
// its screen, the world map has a page of stage buttons for every map of the stage data,
// and every picture the layouts add is drawn by their manifest.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Ptr.h"
#include "engine/res/FileUtils.h"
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
#include "game/stagedata/xmlReader.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestAssets.h"

namespace {

using tv::ui::Widget;

// TAVRIN_ASSETS wins over the built folder; set but empty counts as not set.
std::string assetDir() {
  const char *dir = std::getenv("TAVRIN_ASSETS");
  return dir && *dir ? dir : std::string(TAVRIN_BINARY_DIR) + "/assets";
}

// A file that cannot be opened gives an empty string, not an error, so a caller that needs lines
// has to check that it got some.
std::string readSourceFile(const std::string &name) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "{A..B}" counts (zero-padded to the width of A when A starts with 0), "{x,y}" lists;
// several families give every combination.
std::vector<std::string> expandFamilies(const std::string &pattern) {
  // Expands the first pair of braces and leaves the rest of the pattern to a recursive call.
  // "b{01..03}_{x,y}" becomes b01_x, b01_y, b02_x, b02_y, b03_x and b03_y. A pattern without
  // braces is its own single result, which ends the recursion.
  size_t open = pattern.find('{');
  if (open == std::string::npos)
    return {pattern};
  size_t close = pattern.find('}', open);
  std::string inside = pattern.substr(open + 1, close - open - 1);
  std::vector<std::string> choices;
  if (size_t dots = inside.find(".."); dots != std::string::npos) {
    std::string from = inside.substr(0, dots);
    // Zero means no padding. A lone "0" is no padded number, so {0..12} gives 0, 1, ... 12, while
    // {00..12} gives 00, 01, ... 12.
    size_t width = from.size() > 1 && from[0] == '0' ? from.size() : 0;
    // Both ends are included. A range that runs downwards has no choices, and then the whole
    // pattern expands to nothing.
    for (int i = std::stoi(from); i <= std::stoi(inside.substr(dots + 2)); ++i) {
      std::string n = std::to_string(i);
      // The comparison comes before the subtraction because the sizes are unsigned: with width 2,
      // 100 would otherwise ask for a huge number of zeros.
      choices.push_back(std::string(width > n.size() ? width - n.size() : 0, '0') + n);
    }
  } else {
    std::stringstream list(inside);
    for (std::string item; std::getline(list, item, ',');)
      choices.push_back(item);
  }
  std::vector<std::string> out;
  // When nothing follows the closing brace, the recursive call returns one empty string, so each
  // choice still gives exactly one name.
  for (const std::string &choice : choices)
    for (const std::string &rest : expandFamilies(pattern.substr(close + 1)))
      out.push_back(pattern.substr(0, open) + choice + rest);
  return out;
}

// One line of expected-layouts.txt: the layout and its entries, families expanded.
struct ExpectedLayout {
  // Path of the layout as the asset search finds it, relative to the asset folder.
  std::string file;
  // Entries of the form KIND:PATH:TYPE, taken apart by the widget test.
  std::vector<std::string> entries;
};

std::vector<ExpectedLayout> expectedLayouts() {
  std::vector<ExpectedLayout> out;
  std::stringstream lines(readSourceFile("tools/content-check/expected-layouts.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::stringstream words(line);
    ExpectedLayout layout;
    // A blank line yields no first word and is skipped like a comment.
    if (!(words >> layout.file) || layout.file[0] == '#')
      continue;
    // Entries are split at white space, so a widget name with a space in it cannot be written in
    // the list.
    for (std::string word; words >> word;)
      for (const std::string &entry : expandFamilies(word))
        layout.entries.push_back(entry);
    out.push_back(layout);
  }
  return out;
}

// The type as the layout format names it.
std::string typeOf(const Widget *w) {
  using namespace tv::ui;
  // The first match wins, and dynamic_cast also accepts a type derived from the one asked for. A
  // derived type must therefore be asked before its base; keep to that when adding one.
  if (dynamic_cast<const PageView *>(w))
    return "PageView";
  if (dynamic_cast<const ScrollView *>(w))
    return "ScrollView";
  if (dynamic_cast<const Layout *>(w))
    return "Panel";
  if (dynamic_cast<const ImageView *>(w))
    return "ImageView";
  if (dynamic_cast<const Button *>(w))
    return "Button";
  if (dynamic_cast<const CheckBox *>(w))
    return "CheckBox";
  if (dynamic_cast<const TextAtlas *>(w))
    return "TextAtlas";
  if (dynamic_cast<const TextField *>(w))
    return "TextField";
  if (dynamic_cast<const Text *>(w))
    return "Text";
  if (dynamic_cast<const LoadingBar *>(w))
    return "LoadingBar";
  return "Widget";
}

// The empty string is no number. The lambda takes unsigned char because isdigit is undefined for
// negative values.
bool isNumber(const std::string &s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Each step inside the widget the step before found: a tag, "@N" a page, else a name.
Widget *resolve(Widget *root, const std::string &path) {
  // For "map_PagetView/@2/m_1" this finds the page view by name, takes its third page, since pages
  // count from 0, and looks for m_1 inside that page. A step that finds nothing ends the walk with
  // null, and an empty path gives the root.
  Widget *at = root;
  std::stringstream steps(path);
  for (std::string step; at && std::getline(steps, step, '/');) {
    if (step[0] == '@') {
      // A page step on a widget that is not a page view finds nothing, which the caller reports as
      // a missing widget.
      auto *pages = dynamic_cast<tv::ui::PageView *>(at);
      at = pages ? pages->getPage(std::stoi(step.substr(1))) : nullptr;
    } else if (isNumber(step)) {
      // A step of digits only is taken as a tag, so a widget whose name is a plain number cannot
      // be reached by that name.
      at = tv::ui::seekWidgetByTag(at, std::stoi(step));
    } else {
      at = tv::ui::seekWidgetByName(at, step);
    }
  }
  return at;
}

// The entries of a scroll view hang in its inner container, so they are counted there and not on
// the view itself.
size_t childCount(const Widget *w) {
  if (auto *view = dynamic_cast<const tv::ui::ScrollView *>(w))
    return view->getInnerContainer()->getChildrenCount();
  return w->getChildrenCount();
}

// Points the shared file lookup at the built assets for the length of one test and puts the former
// search paths back afterwards. The search paths are global state, so a test that left them
// changed would affect the tests after it.
class Layouts : public tv::test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedPaths = tv::FileUtils::shared().searchPaths();
    tv::FileUtils::shared().setSearchPaths({assetDir()});
  }
  void TearDown() override {
    // The widgets go first, while the engine is still up. The caches are cleared after the paths
    // are back, so that later tests do not get entries cached from these assets.
    loaded.clear();
    tv::FileUtils::shared().setSearchPaths(savedPaths);
    tv::test::TestAssets::clearCaches();
    EngineTest::TearDown();
  }

  // The layout's root, or a failure naming what the reader said.
  Widget *load(const std::string &file) {
    // Collects the log from here to the end of the function, so that a failed load can show the
    // reader's own messages.
    tv::test::LogCapture log;
    Widget *root = tv::ui::LayoutReader::load(file);
    std::string said;
    for (const std::string &line : log.lines)
      if (line.find("LayoutReader") != std::string::npos)
        said += line + "\n";
    EXPECT_NE(root, nullptr) << file << " does not load from " << assetDir() << "\n" << said;
    // The returned pointer is a plain one; the reference held in `loaded` keeps the tree alive
    // until TearDown.
    if (root)
      loaded.push_back(root);
    return root;
  }

  std::vector<std::string> savedPaths;
  std::vector<tv::Ptr<Widget>> loaded;
};

TEST_F(Layouts, EveryWidgetTheScreensLookUpIsThereWithItsType) {
  std::vector<ExpectedLayout> layouts = expectedLayouts();
  // Guards against a list that was not found or was cut short, with which the loop below would
  // check little or nothing.
  ASSERT_GE(layouts.size(), 22u);
  for (const ExpectedLayout &layout : layouts) {
    SCOPED_TRACE(layout.file);
    Widget *root = load(layout.file);
    if (!root)
      continue;
    EXPECT_FALSE(layout.entries.empty());
    for (const std::string &entry : layout.entries) {
      // Splits at the first and the last colon: "name:map_PagetView/@0/m_1:Button" gives the kind
      // name, the path map_PagetView/@0/m_1 and the type Button. With one colon or none the two
      // positions are equal, and the entry is refused.
      size_t first = entry.find(':'), last = entry.rfind(':');
      ASSERT_NE(first, last) << "entry '" << entry << "' is not KIND:PATH:TYPE";
      std::string kind = entry.substr(0, first), path = entry.substr(first + 1, last - first - 1);
      std::string type = entry.substr(last + 1);
      // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is its own final
      // step.
      std::string finalStep = path.substr(path.rfind('/') + 1);
      Widget *w = resolve(root, path);
      if (kind == "children") {
        ASSERT_NE(w, nullptr) << entry;
        // For this kind the third part is a number of children, not a type.
        EXPECT_EQ(childCount(w), std::stoul(type)) << entry;
        continue;
      }
      ASSERT_TRUE(kind == "name" || kind == "tag") << entry;
      // The kind must agree with how resolve reads the last step: digits are sought as a tag,
      // everything else by name. A mismatch means the entry is written wrongly.
      EXPECT_EQ(kind == "tag", isNumber(finalStep)) << entry;
      if (!w) {
        ADD_FAILURE() << "no widget for " << entry;
        // Goes on to the next entry, so one run reports every missing widget of the layout.
        continue;
      }
      EXPECT_EQ(typeOf(w), type) << entry;
    }
  }
}

// The box of `w` in world space.
tv::Rect worldBox(const tv::Node *w) {
  tv::Size size = w->getContentSize();
  // Converts two opposite corners. A mirrored parent can swap them, so the smaller coordinate
  // becomes the origin and the distance between them the size.
  tv::Vec2 a = w->convertToWorldSpace({0, 0}), b = w->convertToWorldSpace({size.width, size.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

TEST_F(Layouts, NothingLiesOffItsScreenItsPageOrItsList) {
  // Allows for rounding in the float transforms, so that a widget exactly on the edge passes.
  constexpr float kSlack = 0.01f;
  for (const ExpectedLayout &layout : expectedLayouts()) {
    SCOPED_TRACE(layout.file);
    Widget *root = load(layout.file);
    if (!root)
      continue;
    // The design screen is 1024 by 615; a layout's root may be smaller but not larger.
    EXPECT_LE(root->getContentSize().width, 1024);
    EXPECT_LE(root->getContentSize().height, 615);
    // Each widget must lie inside its frame: the root, the page it is on, or a list's content.
    std::function<void(tv::Node *, const tv::Node *, const std::string &)> walk =
        [&](tv::Node *node, const tv::Node *frame, const std::string &where) {
          for (tv::Node *child : node->getChildren()) {
            // A child that is not a widget is passed over together with everything below it.
            auto *w = dynamic_cast<Widget *>(child);
            if (!w)
              continue;
            // A widget without a name appears under its tag, so the path in a failure message
            // still leads to it.
            std::string here =
                where + "/" + (w->getName().empty() ? std::to_string(w->getTag()) : w->getName());
            // The page view lays its pages side by side; each page is the frame of what is on it.
            bool page = dynamic_cast<tv::ui::PageView *>(node) != nullptr;
            // The frame is measured in world space as well, so scale and position of all the
            // parents between the two are taken into account.
            tv::Rect box = worldBox(w), bounds = worldBox(frame);
            EXPECT_TRUE(page ||
                        (box.minX() >= bounds.minX() - kSlack && box.maxX() <= bounds.maxX() + kSlack &&
                         box.minY() >= bounds.minY() - kSlack && box.maxY() <= bounds.maxY() + kSlack))
                << here << " spans x " << box.minX() << ".." << box.maxX() << ", y " << box.minY() << ".."
                << box.maxY() << ", outside x " << bounds.minX() << ".." << bounds.maxX() << ", y "
                << bounds.minY() << ".." << bounds.maxY();
            // The list itself has just been measured against the outer frame. Its content may be
            // larger than the list, so the content becomes the frame from here down. For other
            // widgets the frame is passed on unchanged: a child may stick out of its panel but not
            // out of the screen.
            if (auto *list = dynamic_cast<tv::ui::ScrollView *>(w))
              walk(list->getInnerContainer(), list->getInnerContainer(), here);
            else
              walk(w, page ? w : frame, here);
          }
        };
    // The root is its own frame, and its size has been checked above.
    walk(root, root, "");
  }
}

TEST_F(Layouts, TheWorldMapHasAPageOfStageButtonsForEveryMap) {
  // Page → its quest panels, which the map leaves out when it counts the stage buttons.
  const std::vector<std::vector<std::string>> quests = {{"quest_Panel"},
                                                        {},
                                                        {},
                                                        {},
                                                        {},
                                                        {},
                                                        {},
                                                        {},
                                                        {},
                                                        {"quest74_Panel", "quest75_Panel"},
                                                        {},
                                                        {"quest89_Panel"},
                                                        {"quest101_Panel"}};
  Widget *root = load("UI/map.json");
  ASSERT_NE(root, nullptr);
  auto *pages = dynamic_cast<tv::ui::PageView *>(tv::ui::seekWidgetByName(root, "map_PagetView"));
  ASSERT_NE(pages, nullptr);
  // Must be exactly 13, as the quest table has one row for each page and is indexed by page.
  ASSERT_EQ(pages->getPageCount(), 13);
  for (int p = 0; p < 13; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    Widget *page = pages->getPage(p);
    // Pages count from 0 and maps from 1, so page 0 shows the stages of map 1.
    int stages = xmlReader().getxmlDataCount(p + 1, "xml/check_point.xml");
    ASSERT_GT(stages, 0);
    // The map's own rule for the number of stage buttons of a page.
    int counted = int(page->getChildrenCount() - quests[p].size());
    // A page of n stages has n buttons and n - 1 links between them, 2n - 1 children once the
    // quest panels are taken off. For 10 stages that is 19, and (19 + 1) / 2 = 10. The division
    // rounds down, so 20 children would also count as 10; the lookups by name below check the
    // children one by one.
    EXPECT_EQ((counted + 1) / 2, stages);
    for (const std::string &quest : quests[p])
      EXPECT_NE(page->getChildByName(quest), nullptr) << quest;
    for (int k = 1; k <= stages; ++k) {
      // Null both when there is no such child and when the child is not a button.
      auto *button = dynamic_cast<tv::ui::Button *>(page->getChildByName("m_" + std::to_string(k)));
      ASSERT_NE(button, nullptr) << "m_" << k;
      // Only open stages take touches; the map switches them on.
      EXPECT_FALSE(button->isTouchEnabled()) << "m_" << k;
      // l_k goes with the step from stage k to the next, so the last stage needs none.
      if (k < stages) {
        EXPECT_NE(page->getChildByName("l_" + std::to_string(k)), nullptr) << "l_" << k;
      }
    }
  }
}

// Dock codes and the visible area of the design screen, as the menu computes positions.
tv::Vec2 dockPosition(const std::string &dock, int dx, int dy) {
  // A letter for neither side of an axis means its middle, so "C" and unknown codes give the
  // centre. The sum is cut to whole numbers: "N" with offsets 10 and -20 gives (522, 595), and "C"
  // without offsets gives (512, 307), as 307.5 loses its fraction.
  const float w = 1024, h = 615;
  float x = dock == "NW" || dock == "SW" || dock == "W"   ? 0
            : dock == "NE" || dock == "SE" || dock == "E" ? w
                                                          : w / 2;
  float y = dock == "SW" || dock == "SE" || dock == "S"   ? 0
            : dock == "NW" || dock == "NE" || dock == "N" ? h
                                                          : h / 2;
  return {float(int(x + float(dx))), float(int(y + float(dy)))};
}

TEST_F(Layouts, TheMainMenuDefinitionReadsAsTheMenuReadsIt) {
  // A missing file becomes an empty text, which does not parse, so it fails at the same assertion
  // as broken JSON.
  std::string text = tv::FileUtils::shared().getStringFromFile("json/DateDefine_MainMenu.json").value_or("");
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  ASSERT_FALSE(doc.HasParseError()) << "json/DateDefine_MainMenu.json is not JSON";
  ASSERT_TRUE(doc.IsArray());
  ASSERT_GE(doc.Size(), 17u);
  // Every element needs these as integers. The keys here and below are spelled as they stand in
  // the data, and must stay so to match it.
  const std::vector<std::string> ints = {"ID",      "tag",          "zOrder",       "offsetX",
                                         "offsetY", "anchorPointX", "anchorPointY", "isVisit"};
  const std::set<std::string> docks = {"NW", "NE", "SW", "SE", "N", "S", "W", "E", "C"};
  std::set<int> tags;
  for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i));
    const rapidjson::Value &e = doc[i];
    ASSERT_TRUE(e.IsObject());
    // An assertion and not an expectation: the GetInt and GetString calls below require a member
    // that exists and has the right type.
    for (const std::string &key : ints)
      ASSERT_TRUE(e.HasMember(key.c_str()) && e[key.c_str()].IsInt()) << key;
    for (const char *key : {"name", "stopPostion"})
      ASSERT_TRUE(e.HasMember(key) && e[key].IsString()) << key;
    // The menu's records are picked by index, so each ID has to equal its place in the array.
    EXPECT_EQ(e["ID"].GetInt(), int(i));
    // insert reports false when the tag is already in the set.
    EXPECT_TRUE(tags.insert(e["tag"].GetInt()).second) << "tag used twice";
    EXPECT_TRUE(docks.count(e["stopPostion"].GetString()));
    std::string kind = e["name"].GetString();
    // The further fields depend on the kind of element. A kind not listed here leaves both lists
    // empty and needs nothing more.
    std::vector<std::string> strings, numbers;
    if (kind == "sprite")
      strings = {"res"};
    if (kind == "fram")
      strings = {"res", "TotalName"}, numbers = {"statrFram", "totalNumFram", "isLoopFram"};
    if (kind == "plist")
      strings = {"plistNameRes", "plistPngRes", "TotalName"},
      numbers = {"statrFram", "totalNumFram", "isLoopFram"};
    if (kind == "button")
      strings = {"buttonResDown", "buttonResUp"};
    for (const std::string &key : strings)
      EXPECT_TRUE(e.HasMember(key.c_str()) && e[key.c_str()].IsString() &&
                  e[key.c_str()].GetStringLength() > 0)
          << kind << " needs " << key;
    for (const std::string &key : numbers)
      EXPECT_TRUE(e.HasMember(key.c_str()) && e[key.c_str()].IsInt()) << kind << " needs " << key;
    if (kind == "fram" || kind == "plist") {
      // Unlike the other numbers, the speed may have a fraction.
      EXPECT_TRUE(e.HasMember("PlaySpeedFram") && e["PlaySpeedFram"].IsNumber());
    }
  }
  // The records the menu reads: two backgrounds, the backgrounds' sheets, Options and Play.
  for (auto [index, kind] :
       {std::pair{0, "sprite"}, {1, "sprite"}, {5, "plist"}, {6, "plist"}, {15, "button"}, {16, "button"}})
    EXPECT_STREQ(doc[index]["name"].GetString(), kind) << "element " << index;
  // The menu of Play and Options sits at (background x + 33, background y / 2 − 90): on screen.
  for (int bg : {0, 1}) {
    // Either background may be the one in use, so the menu's position is worked out for both.
    tv::Vec2 at = dockPosition(doc[bg]["stopPostion"].GetString(), doc[bg]["offsetX"].GetInt(),
                               doc[bg]["offsetY"].GetInt());
    // For a background docked at "C" without offsets this is (512 + 33, 307 / 2 - 90) = (545,
    // 63.5). The limits below keep the menu's origin more than 250 from the left and right edges
    // and more than 40 from the top and bottom.
    tv::Vec2 menu{at.x + 33, at.y * 0.5f - 90};
    EXPECT_TRUE(menu.x > 250 && menu.x < 774 && menu.y > 40 && menu.y < 575)
        << "background " << bg << " puts the menu at " << menu.x << ", " << menu.y;
  }
}

// Names the layouts manifest draws: the first word of each picture line, and each sheet with its texture.
std::set<std::string> manifestNames() {
  std::set<std::string> names;
  std::stringstream lines(readSourceFile("assets/art/layouts.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::stringstream words(line);
    std::string first, second;
    if (!(words >> first) || first[0] == '#' || first == "[files]")
      continue;
    if (first == "[sheet" && words >> second) {
      // The second word still carries the closing bracket: "[sheet UI/a.plist]" gives
      // "UI/a.plist", and from it the texture "UI/a.png".
      second.pop_back();
      names.insert(second);
      names.insert(second.substr(0, second.rfind('.')) + ".png");
      continue;
    }
    // Only the first word of a picture line is a name; it may be a family and stand for several
    // pictures.
    for (const std::string &name : expandFamilies(first))
      names.insert(name);
  }
  return names;
}

// Gathers the picture names of a widget and of all widgets below it. The keys cover the different
// widget types, so those a widget lacks are passed over; the set drops repeated names.
void collectPictures(const rapidjson::Value &widget, std::set<std::string> &out) {
  for (const char *key :
       {"background", "picture", "normal", "pressed", "disabled", "backgroundSelected", "cross", "charMap"})
    if (widget.HasMember(key) && widget[key].IsString())
      out.insert(widget[key].GetString());
  if (widget.HasMember("children"))
    for (const rapidjson::Value &child : widget["children"].GetArray())
      collectPictures(child, out);
}

TEST_F(Layouts, ThePicturesTheLayoutsAddAreDrawnByTheirManifest) {
  std::set<std::string> drawn = manifestNames(), named;
  for (const ExpectedLayout &layout : expectedLayouts()) {
    rapidjson::Document doc;
    // A layout that is missing or does not parse is no object and stops the test here, before its
    // root is read.
    doc.Parse(tv::FileUtils::shared().getStringFromFile(layout.file).value_or("").c_str());
    ASSERT_TRUE(doc.IsObject()) << layout.file;
    collectPictures(doc["root"], named);
  }
  rapidjson::Document menu;
  // The main menu names its pictures in its own element list and not in a layout, so that list is
  // gathered separately.
  menu.Parse(tv::FileUtils::shared().getStringFromFile("json/DateDefine_MainMenu.json").value_or("").c_str());
  ASSERT_TRUE(menu.IsArray());
  for (const rapidjson::Value &e : menu.GetArray())
    for (const char *key : {"res", "buttonResDown", "buttonResUp", "plistNameRes", "plistPngRes"})
      if (e.HasMember(key) && e[key].IsString())
        named.insert(e[key].GetString());
  int ours = 0;
  for (const std::string &picture : named) {
    // The pictures of this layout set live in UI/layout/ and BG/home_*; the code names the rest.
    if (picture.rfind("UI/layout/", 0) != 0 && picture.rfind("BG/home_", 0) != 0)
      continue;
    ++ours;
    // A picture counts as present if the manifest names it or if the file exists among the assets.
    EXPECT_TRUE(drawn.count(picture) || tv::FileUtils::shared().isFileExist(picture))
        << picture << " is named by a layout but drawn by no line of assets/art/layouts.txt";
  }
  // Without this the test would also pass if no name had either prefix, for example after the
  // folder was renamed.
  EXPECT_GT(ours, 100);
}

} // namespace
