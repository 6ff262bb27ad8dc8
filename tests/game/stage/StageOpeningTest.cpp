// A stage from its opening dialogue through the tutorial and the goal panel to play.
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/common/SceneSwitch.h"
#include "game/stage/GamePlot.h"
#include "game/stage/NewbieGuide.h"
#include "game/stage/PassCondition.h"
#include "tests/game/stage/StageFlowFixture.h"

namespace {

// Looks the dialogue up afresh on each call, so a null result is how the tests see that it was
// never built or has been removed.
GamePlot *dialogue() {
  return g_pGameMenu ? dynamic_cast<GamePlot *>(g_pGameMenu->getChildByTag(GamePlot::kTag)) : nullptr;
}

// The panel hangs on the total layer, while the dialogue hangs on the menu. Null once the panel
// has gone, so fetch it again after stepping time.
PassCondition *goalPanel() {
  return g_pGTotalLayer ? dynamic_cast<PassCondition *>(g_pGTotalLayer->getChildByTag(kGoalPanelScreen))
                        : nullptr;
}

// The file of the text picture the dialogue shows.
std::string textPicture() {
  // Call this only while the dialogue is up. A missing panel, sprite or texture gives an empty
  // string, which fails the caller's comparison.
  tv::Node *panel = tv::ui::seekWidgetByName(dialogue()->m_pLayout, "dialogue_Panel");
  auto *text = panel ? dynamic_cast<tv::Sprite *>(panel->getChildByTag(300)) : nullptr;
  return text && text->getTexture() ? text->getTexture()->name() : "";
}

using StageOpeningTest = StageFlowTest;

TEST_F(StageOpeningTest, TheFirstStageTapsThroughItsDialogueAndTutorialToTheGoalPanelAndPlay) {
  open(1, 1);
  GamePlot *plot = dialogue();
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(plot->getPlotNum(), 5);
  EXPECT_EQ(textPicture(), "UI/dialogue/ploat/1/10_1.png");
  EXPECT_FALSE(g_pGameLogic->m_bStageRunning);

  // The line index starts at 0, so four taps reach index 4, the last of five lines. The tap after
  // the loop ends the dialogue.
  for (int line = 1; line < 5; ++line) {
    ASSERT_TRUE(tap("GamePlot"));
    EXPECT_EQ(plot->m_iLine, line);
  }
  EXPECT_EQ(textPicture(), "UI/dialogue/ploat/1/0_5.png");
  ASSERT_TRUE(tap("GamePlot"));
  // The first stage teaches three pages before its goals.
  ASSERT_TRUE(isTargetVisible("NewbieGuide"));
  EXPECT_FALSE(isTargetVisible("GamePlot"));
  // The tutorial is a child of the goal panel, which therefore exists before its own layout does;
  // m_pLayout stays null until the last page is tapped away.
  auto *guide = dynamic_cast<NewbieGuide *>(goalPanel()->getChildByTag(NewbieGuide::kTag));
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->m_iGuide, 1);
  ASSERT_TRUE(tap("NewbieGuide"));
  ASSERT_TRUE(tap("NewbieGuide"));
  // Two taps bring up the third page, and m_iPage reads 4 there.
  EXPECT_EQ(guide->m_iPage, 4);
  EXPECT_EQ(goalPanel()->m_pLayout, nullptr);
  ASSERT_TRUE(tap("NewbieGuide"));

  EXPECT_FALSE(isTargetVisible("NewbieGuide"));
  EXPECT_EQ(dialogue(), nullptr) << "the goal panel removes the dialogue";
  ASSERT_NE(goalPanel()->m_pLayout, nullptr);
  EXPECT_TRUE(isTargetVisible("task_Root"));
  // 1.4 s stops just short of the flight at 1.5 s. The further 1.0 s makes 2.4 s, by which time
  // the panel has gone and play runs.
  step(1.4f);
  EXPECT_FALSE(g_pGameLogic->m_bStageRunning) << "the panel flies 1.5 s after it showed";
  step(1.0f);
  EXPECT_EQ(goalPanel(), nullptr);
  EXPECT_TRUE(g_pGameLogic->m_bStageRunning);
}

TEST_F(StageOpeningTest, ATutorialIsShownOncePerStage) {
  open(1, 1);
  tapThrough();
  SceneSwitch::GameLeaveScene(kStageScreen);
  frame();
  open(1, 1);
  // Tapped by hand, five lines, because tapThrough() would also tap away a tutorial and hide the
  // failure this test looks for.
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(tap("GamePlot"));
  EXPECT_FALSE(isTargetVisible("NewbieGuide"));
  EXPECT_NE(goalPanel()->m_pLayout, nullptr);
}

TEST_F(StageOpeningTest, TheBoardTakesNoTouchWhileTheGoalPanelIsUp) {
  open(1, 8); // no dialogue lines and no tutorial: the panel shows at once
  ASSERT_EQ(dialogue(), nullptr);
  ASSERT_NE(goalPanel()->m_pLayout, nullptr);
  g_pGameLogic->m_bStageRunning = true; // as if play ran: only the panel stands in the way
  GemClass *gem = GameLogic::GemAt(3, 3);
  tv::EventDispatcher &input = tv::Director::shared().getEventDispatcher();
  // Touches are queued in world coordinates, so the gem's home position is converted from the
  // board's space. Down and up each get a frame of their own.
  input.queueTouchBegan(0, g_pGameLogic->convertToWorldSpace(gem->m_vHomePos));
  frame();
  input.queueTouchEnded(0, g_pGameLogic->convertToWorldSpace(gem->m_vHomePos));
  frame();
  EXPECT_EQ(gem->m_bSelected, 0);
}

TEST_F(StageOpeningTest, WithTheStorySwitchedOffTheGoalPanelComesFirst) {
  // The flag reads backwards: 1 switches the story off, and the 0 from SetUp leaves it on.
  isPlotOpen = 1;
  open(1, 1);
  EXPECT_EQ(dialogue(), nullptr);
  EXPECT_TRUE(isTargetVisible("NewbieGuide")) << "the tutorial is not a story";
}

TEST_F(StageOpeningTest, SkipIntroStartsPlayAtOnceWithTheGoalsOnTheBoard) {
  // Must be set before open(), which builds the stage and runs its first frame.
  g_bSkipIntro = true;
  open(1, 1);
  EXPECT_EQ(dialogue(), nullptr);
  EXPECT_EQ(goalPanel(), nullptr);
  EXPECT_TRUE(g_pGameLogic->m_bStageRunning);
}

// The goal panel's slots for the goals a stage has.
struct SlotCase {
  STEPMESSAGE goals;
  // Needs three entries, since the test indexes it once per slot; nonzero means visible.
  std::vector<int> shown;         // slot pictures visible, in order 1648, 1646, 1607
  // May be shorter than three: labels past its end are not checked.
  std::vector<std::string> texts; // their numbers
  float firstX, secondX;          // positions of 1648 and 1646 relative to 1646's own
};

class GoalSlotTest : public StageFlowTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(GoalSlotTest, FillsTheSlotsInOrderAndCentresThem) {
  const SlotCase &c = GetParam();
  open(1, 8);
  // The stage's records are replaced before the panel is built again.
  SceneSwitch::GameLeaveScene(kStageScreen);
  frame();
  // Written after the old stage is left and before the new one is built. The layer is then created
  // directly, since StartStage would fill the records from the stage files again.
  gCurrStepMessage = c.goals;
  gCurrentcheckpoint.iTime = 0;
  scene->addChild(TotalLayer::create({}), 0, kStageScreen);
  tv::ui::Widget *layout = goalPanel()->m_pLayout;
  ASSERT_NE(layout, nullptr);
  // The two arrays run in parallel: picture 1648 carries label 1649, and so on.
  const int pictures[] = {1648, 1646, 1607}, labels[] = {1649, 1647, 1642};
  for (int i = 0; i < 3; ++i) {
    tv::ui::Widget *picture = tv::ui::seekWidgetByTag(layout, pictures[i]);
    EXPECT_EQ(picture->isVisible(), c.shown[i] != 0) << pictures[i];
    if (i < static_cast<int>(c.texts.size())) {
      EXPECT_EQ(dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(layout, labels[i]))->getString(),
                c.texts[i]);
    }
  }
  float centre = 260; // 1646's place in the layout
  EXPECT_FLOAT_EQ(tv::ui::seekWidgetByTag(layout, 1648)->getPositionX(), centre + c.firstX);
  EXPECT_FLOAT_EQ(tv::ui::seekWidgetByTag(layout, 1646)->getPositionX(), centre + c.secondX);
}

// A kind of -1 marks an empty goal. Fields not named here stay zero.
STEPMESSAGE goals(int k1, int n1, int k2, int n2, int k3, int n3) {
  STEPMESSAGE s{};
  s.iStep = 20;
  s.iTaskType1 = k1, s.iTaskNum1 = n1, s.iTaskType2 = k2, s.iTaskNum2 = n2, s.iTaskType3 = k3,
  s.iTaskNum3 = n3;
  return s;
}

// One goal keeps x = 260. Two goals put 1648 at 310 and 1646 at 210. Three put 1648 at 150 and
// leave 1646 at 260. The -4 must appear with its sign.
INSTANTIATE_TEST_SUITE_P(
    Goals, GoalSlotTest,
    ::testing::Values(SlotCase{goals(0, 10, -1, -1, -1, -1), {1, 0, 0}, {"10"}, 0, 0},
                      // An empty first slot: goals 2 and 3 take slots 1 and 2.
                      SlotCase{goals(-1, -1, 1, 12, 20, -4), {1, 1, 0}, {"12", "-4"}, 50, -50},
                      SlotCase{goals(0, 5, 2, 6, 21, 3), {1, 1, 1}, {"5", "6", "3"}, -110, 0}));

TEST_F(StageOpeningTest, ATimeStageShowsOnlyItsOneStarScore) {
  open(1, 8);
  SceneSwitch::GameLeaveScene(kStageScreen);
  frame();
  // A nonzero time makes this a time stage; both values go in after open(), which loads the
  // stage's own.
  gCurrentcheckpoint.iTime = 90;
  gCurrentcheckpoint.iOneStarScore = 4321;
  scene->addChild(TotalLayer::create({}), 0, kStageScreen);
  tv::ui::Widget *layout = goalPanel()->m_pLayout;
  ASSERT_NE(layout, nullptr);
  for (int tag : {1648, 1646, 1607})
    EXPECT_FALSE(tv::ui::seekWidgetByTag(layout, tag)->isVisible());
  EXPECT_TRUE(tv::ui::seekWidgetByTag(layout, 53652)->isVisible());
  EXPECT_EQ(dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(layout, 53653))->getString(), "4321");
}

// Dialogue lines of a test file: folders and picture numbers.
TEST_F(StageOpeningTest, DialogueFoldersAndPictureNumbersFollowTheGroupAndTheOpeningLines) {
  // The group is the element's text, while stage, speaker and moment are attributes.
  auto row = [](int stage, int speaker, int moment, int group) {
    return "<line ID=\"" + std::to_string(stage) + "\" str=\"1\" stra=\"" + std::to_string(speaker) +
           "\" strb=\"" + std::to_string(moment) +
           "\" strc=\"x\" strd=\"y\" stre=\"1\" strf=\"0\" strg=\"0\" strh=\"0\">" + std::to_string(group) +
           "</line>\n";
  };
  // Stage 2 gets two opening lines in group 3, three opening lines in group 1, and one closing
  // line (moment 1) in group 1.
  writeAsset("xml/juqing.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n" + row(2, 0, 0, 3) +
                                   row(2, 1, 0, 3) + row(2, 0, 0, 1) + row(2, 1, 0, 1) + row(2, 4, 0, 1) +
                                   row(2, 0, 1, 1) + "</resources>\n");
  // Set before either dialogue is created, so that the rows with ID 2 are the ones read.
  g_iCheckpointID = 2;
  GamePlot *opening = GamePlot::create(3, nullptr, 0);
  ASSERT_EQ(opening->getPlotNum(), 2);
  EXPECT_EQ(opening->m_iFolder, 17); // 2 + 5 + 1 × 10
  opening->m_iLine = 1;
  // Draws the second line without a tap. Adding the offset of 15 a second time would give 32.
  opening->DrawHeadAndText();
  EXPECT_EQ(opening->m_iFolder, 17) << "the next line keeps the folder";

  // After three opening lines the closing dialogue's first picture is number 4.
  std::filesystem::create_directories(extra.file("UI/dialogue/ploat/2"));
  // The copy goes into the folder searched before the built assets, so the closing picture can
  // load under the name checked below.
  std::filesystem::copy_file(TAVRIN_BINARY_DIR "/assets/UI/dialogue/ploat/1/0_3.png",
                             extra.file("UI/dialogue/ploat/2/0_4.png"));
  // Group 1, moment 1 matches one row. The three opening rows of the same group are counted too,
  // so numbering continues at 3 + 1 = 4.
  GamePlot *closing = GamePlot::create(1, nullptr, 1);
  ASSERT_EQ(closing->getPlotNum(), 1);
  EXPECT_EQ(closing->m_iOpeningCount, 3);
  tv::Node *panel = tv::ui::seekWidgetByName(closing->m_pLayout, "dialogue_Panel");
  ASSERT_NE(panel, nullptr);
  auto *text = dynamic_cast<tv::Sprite *>(panel->getChildByTag(300));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getTexture()->name(), "UI/dialogue/ploat/2/0_4.png");
}

} // namespace
