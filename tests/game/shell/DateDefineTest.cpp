/*
 * Checks how DateDefine turns a JSON array into DaDefineStruct records and how a dock name with
 * offsets becomes a screen position. Most tests write their JSON into a temporary asset, fetch the
 * definition through getInstance and examine the records readJson returns. The definition is held
 * in the static DateDefine::rs, and positions depend on the shared Director's visible area, so
 * TearDown resets both between tests.
 */
#include "game/shell/DateDefine.h"

#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/ui/MessageBox.h"
#include "tests/support/TestAssets.h"

#include <gtest/gtest.h>

namespace {

class DateDefineTest : public ::testing::Test {
protected:
  // The definition, the message box backend and the director's sizes are global. Left as they are,
  // the cropped screen of one test would shift the positions expected by the next.
  void TearDown() override {
    DateDefine::del();
    tv::MessageBox::setBackend(nullptr);
    tv::Director::shared().setFrameSize({1024, 615});
    tv::Director::shared().setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::ShowAll);
  }

  // EXPECT_TRUE does not stop the helper, so a null definition must be caught before readJson is
  // called. The caller then gets an empty list.
  std::vector<DaDefineStruct *> read(const std::string &text) {
    assets.writeFile("json/test.json", text);
    DateDefine *definition = DateDefine::getInstance("json/test.json");
    EXPECT_TRUE(definition);
    return definition ? definition->readJson() : std::vector<DaDefineStruct *>{};
  }

  tv::test::TestAssets assets;
};

// NoBorder scales the design area by the larger ratio, here 768 / 615, which leaves 1024 / 1.2488,
// about 820, units of width visible from x 102. "SE" with -100 is then 102 + 820 - 100 = 822,
// against 924 on the full area. The middle height is 307, half of 615 without its fraction, and an
// empty dock acts like "C".
TEST_F(DateDefineTest, DockPointsForTwoVisibleAreas) {
  struct Case {
    const char *dock;
    int dx, dy;
    tv::Vec2 full, cropped;
  };
  // The full design area, and a 1024 x 768 phone screen cropping it to 820 x 615 from x 102.
  const Case cases[] = {
      {"SE", -100, 40, {924, 40}, {822, 40}}, {"N", 0, -30, {512, 585}, {512, 585}},
      {"C", 0, 0, {512, 307}, {512, 307}},    {"NW", 10, -10, {10, 605}, {112, 605}},
      {"NE", 0, 0, {1024, 615}, {922, 615}},  {"SW", 50, 50, {50, 50}, {152, 50}},
      {"S", -82, 63, {430, 63}, {430, 63}},   {"W", 0, 0, {0, 307}, {102, 307}},
      {"E", -5, 0, {1019, 307}, {917, 307}},  {"", 0, 0, {512, 307}, {512, 307}},
  };
  tv::Director &director = tv::Director::shared();
  for (bool cropped : {false, true}) {
    // The visible area follows from both the frame and the design size, so the two are set
    // together for each pass.
    director.setFrameSize(cropped ? tv::Size(1024, 768) : tv::Size(1024, 615));
    director.setDesignResolutionSize(1024, 615, tv::ResolutionPolicy::NoBorder);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.dock) + (cropped ? " cropped" : " full"));
      tv::Vec2 at = DateDefine::getPositionByDock(c.dock, c.dx, c.dy);
      tv::Vec2 expected = cropped ? c.cropped : c.full;
      EXPECT_FLOAT_EQ(at.x, expected.x);
      EXPECT_FLOAT_EQ(at.y, expected.y);
    }
  }
}

TEST_F(DateDefineTest, ReadsEachKindWithItsPosition) {
  auto records = read(R"([
    {"ID": 3, "name": "plist", "tag": 105, "zOrder": -9, "stopPostion": "SE", "offsetX": -100, "offsetY": 40,
     "anchorPointX": 0, "anchorPointY": 1, "isVisit": 0, "plistNameRes": "a.plist", "plistPngRes": "a.png",
     "TotalName": "tw_", "statrFram": 1, "totalNumFram": 8, "isLoopFram": 1, "PlaySpeedFram": 0.12},
    {"ID": 4, "name": "button", "tag": 7, "zOrder": 1, "stopPostion": "C", "offsetX": 0, "offsetY": 0,
     "anchorPointX": 0, "anchorPointY": 0, "isVisit": 1, "buttonResDown": "d.png", "buttonResUp": "u.png"},
    {"ID": 5, "name": "label", "tag": 8, "zOrder": 2, "stopPostion": "N", "offsetX": 0, "offsetY": -30,
     "anchorPointX": 0, "anchorPointY": 0, "isVisit": 1}
  ])");
  // The checks below index the list, so a short result has to stop the test here.
  ASSERT_EQ(records.size(), 3u);
  const DaDefineStruct &sheet = *records[0];
  EXPECT_EQ(sheet.ID, 3);
  EXPECT_EQ(sheet.tag, 105);
  EXPECT_FLOAT_EQ(sheet.zOrder, -9);
  // "SE" is the lower right corner of the full area, so the offsets give 1024 - 100 = 924 and 0 +
  // 40 = 40.
  EXPECT_EQ(sheet.position, tv::Vec2(924, 40));
  EXPECT_FLOAT_EQ(sheet.anchorY, 1);
  EXPECT_EQ(sheet.isVisit, 0);
  EXPECT_EQ(sheet.plistNameRes, "a.plist");
  EXPECT_EQ(sheet.TotalName, "tw_");
  EXPECT_EQ(sheet.statrFram, 1);
  EXPECT_EQ(sheet.totalNumFram, 8);
  EXPECT_EQ(sheet.isLoopFram, 1);
  EXPECT_FLOAT_EQ(sheet.PlaySpeedFram, 0.12f);
  EXPECT_EQ(records[1]->buttonResUp, "u.png");
  EXPECT_EQ(records[1]->buttonResDown, "d.png");
  EXPECT_EQ(records[2]->name, "label"); // another kind reads the common keys only
  EXPECT_EQ(records[2]->position, tv::Vec2(512, 585));
}

// One missing common key is enough to leave the whole record at its defaults: the first element
// lacks only isVisit, yet its ID, position and res are not taken over. Elements that cannot be
// read still yield a record, so list positions keep matching the array.
TEST_F(DateDefineTest, AnElementWithoutACommonKeyKeepsItsDefaults) {
  auto records = read(R"([{"ID": 1, "name": "sprite", "tag": 3, "zOrder": 1, "stopPostion": "C",
                           "offsetX": 5, "offsetY": 5, "anchorPointX": 0, "anchorPointY": 0, "res": "a.png"},
                          {"ID": "two"}, 7])");
  ASSERT_EQ(records.size(), 3u);
  for (const DaDefineStruct *record : records) {
    EXPECT_EQ(record->ID, 0);
    EXPECT_EQ(record->position, tv::Vec2(0, 0));
    EXPECT_EQ(record->isVisit, 1);
    EXPECT_EQ(record->res, "");
  }
}

// An object at the top level and an array cut short both end in an empty list. A file that does
// not exist gives no definition at all, and rs is null afterwards.
TEST_F(DateDefineTest, ATextThatIsNotAnArrayGivesNoRecords) {
  tv::test::LogCapture log;
  EXPECT_TRUE(read(R"({"ID": 1})").empty());
  EXPECT_TRUE(read("[1, 2").empty());
  EXPECT_TRUE(log.contains("get json data err!"));
  EXPECT_EQ(DateDefine::getInstance("json/none.json"), nullptr);
  EXPECT_EQ(DateDefine::rs, nullptr);
}

TEST_F(DateDefineTest, AKindMissingItsKeysIsReportedAndReadingGoesOn) {
  auto boxes = std::make_shared<tv::RecordingMessageBox>();
  tv::MessageBox::setBackend(boxes);
  const char *common = R"("tag": 1, "zOrder": 0, "stopPostion": "C", "offsetX": 0, "offsetY": 0,
                          "anchorPointX": 0, "anchorPointY": 0, "isVisit": 1)";
  std::string text = "[";
  // Each of the four elements has the common keys but none of its kind's own. The comma after each
  // is valid because the complete sprite always follows as the fifth.
  for (const char *kind : {"sprite", "fram", "plist", "button"})
    text += std::string(R"({"ID": 1, "name": ")") + kind + "\", " + common + "},";
  text += std::string(R"({"ID": 2, "name": "sprite", "res": "ok.png", )") + common + "}]";
  auto records = read(text);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[4]->res, "ok.png");
  EXPECT_EQ(records[0]->position, tv::Vec2(512, 307)); // the common keys are still read
  std::vector<std::string> texts;
  for (const auto &shown : boxes->shown()) {
    // The boxes receive GB2312 text, so it is converted before being compared with the UTF-8
    // literals here.
    EXPECT_EQ(tv::gb2312ToUtf8(shown.title), "提示");
    texts.push_back(tv::gb2312ToUtf8(shown.text));
  }
  // One box is shown per faulty element, in array order. The message for "sprite" does not name
  // its kind.
  EXPECT_EQ(texts, (std::vector<std::string>{"数据错误请重新配置", "fram数据错误请重新配置",
                                             "plist数据错误请重新配置", "button数据错误请重新配置"}));
}

TEST_F(DateDefineTest, TheShippedMainMenuDefinitionNamesItsTwinkleFramesAndUsesWholeAnchors) {
  tv::FileUtils::shared().addSearchPath(TAVRIN_BINARY_DIR "/assets");
  DateDefine *definition = DateDefine::getInstance("json/DateDefine_MainMenu.json");
  ASSERT_TRUE(definition);
  auto records = definition->readJson();
  // Records 5 and 6 are read by position below, so too short a list must stop the test first.
  ASSERT_GE(records.size(), 17u);
  for (int i : {5, 6}) {
    EXPECT_EQ(records[i]->name, "plist");
    EXPECT_TRUE(tv::FileUtils::shared().isFileExist(records[i]->plistNameRes));
  }
  for (const DaDefineStruct *record : records) {
    EXPECT_EQ(record->anchorX, 0);
    EXPECT_EQ(record->anchorY, 0);
  }
}

} // namespace
