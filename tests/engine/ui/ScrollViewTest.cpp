/*
 * Checks a scrolling list by sending it touches and code calls and reading back the inner
 * container's position and the events heard. Children go into that container, which moves behind
 * the fixed view, so a row's place on screen is view position plus container position plus its
 * own. A drag beyond a small threshold takes the press away from a button under the finger.
 * Positions are clamped between the content's two edges unless bounce is on, and reaching an edge
 * is reported as an event.
 */
#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIHelper.h"

namespace tv::ui::test {
namespace {

using Event = ScrollView::EventType;

// A vertical list 200 × 300 at (100, 100) over 200 × 1000 of content.
class ScrollViewTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    list = ScrollView::create();
    list->setContentSize({200, 300});
    list->setInnerContainerSize({200, 1000});
    list->setPosition(100, 100);
    list->addEventListener([this](ScrollView *, Event type) { events.push_back(type); });
    scene->addChild(list);
  }
  bool heard(Event type) const { return std::find(events.begin(), events.end(), type) != events.end(); }
  // Runs from 300 - 1000 = -700, with the content's top in view, to 0 at its bottom.
  float innerY() const { return list->getInnerContainerPosition().y; }

  ScrollView *list = nullptr;
  std::vector<Event> events;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndADragMovesTheContentWithinItsEdges) {
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 1000));
  EXPECT_EQ(innerY(), -700); // the content's top at the view's top

  swipe({200, 150}, {200, 350}); // drag up 200: further down the content
  EXPECT_EQ(innerY(), -500);
  EXPECT_TRUE(heard(Event::Scrolling));

  events.clear();
  // Three drags of 240 from -500 give -260, -20 and then 0, where the last is clamped. The
  // remaining moves push against the edge without a second ScrollToBottom.
  swipe({200, 150}, {200, 390}, 4);
  swipe({200, 150}, {200, 390}, 4);
  swipe({200, 150}, {200, 390}, 4);
  EXPECT_EQ(innerY(), 0); // the bottom of the content, no further
  EXPECT_EQ(std::count(events.begin(), events.end(), Event::ScrollToBottom), 1);

  swipe({200, 390}, {200, 100});
  swipe({200, 390}, {200, 100});
  swipe({200, 390}, {200, 100});
  EXPECT_EQ(innerY(), -700);
  EXPECT_TRUE(heard(Event::ScrollToTop));

  swipe({200, 150}, {150, 150}); // sideways: a vertical list does not move
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -700));
}

TEST_F(ScrollViewTest, WithBounceItFollowsHalfAsFarBeyondTheEdgeAndSpringsBack) {
  list->setBounceEnabled(true);
  down({200, 300});
  move({200, 200}); // beyond the top edge: half of 100
  EXPECT_EQ(innerY(), -750);
  up({200, 200});
  EXPECT_TRUE(heard(Event::BounceTop));
  step(ScrollView::kBounceSeconds / 2);
  EXPECT_GT(innerY(), -750);
  EXPECT_LT(innerY(), -700);
  step(ScrollView::kBounceSeconds);
  EXPECT_EQ(innerY(), -700);
}

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainerAndOnlyTheVisiblePartTakesTouches) {
  writePng("row.png", 200, 100);
  Button *top = Button::create("row.png");
  top->setName("top_Button");
  // With the container at -700 this row covers 900..1000 of the content, which is world y
  // 300..400, so the tap at 350 meets it.
  top->setPosition(100, 950);
  Button *bottom = Button::create("row.png");
  bottom->setTag(7);
  bottom->setPosition(100, 700); // shows at 50..150: half of it below the view
  list->addChild(top);
  list->addChild(bottom);

  EXPECT_EQ(top->getParent(), list->getInnerContainer());
  EXPECT_EQ(list->getChildrenCount(), 2u);
  EXPECT_EQ(list->getChildByName("top_Button"), top);
  EXPECT_EQ(list->getChildByTag(7), bottom);
  // The search from the scene has to pass through the list into its inner container.
  EXPECT_EQ(seekWidgetByTag(scene, 7), bottom);

  PhaseLog topLog, bottomLog;
  top->addTouchEventListener(topLog.callback());
  bottom->addTouchEventListener(bottomLog.callback());
  tap({200, 350});
  EXPECT_EQ(topLog.phases, (std::vector{Phase::Began, Phase::Ended}));
  tap({200, 75}); // on the row, outside the view
  EXPECT_TRUE(bottomLog.phases.empty());
  tap({200, 125});
  EXPECT_EQ(bottomLog.phases, (std::vector{Phase::Began, Phase::Ended}));

  list->removeChild(bottom);
  EXPECT_EQ(list->getChildrenCount(), 1u);
  list->removeAllChildren();
  EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, ADragThatStartsOnAButtonScrollsAndCancelsItsPress) {
  writePng("row.png", 200, 100);
  Button *row = Button::create("row.png");
  row->setPosition(100, 900); // shows at 250..350
  list->addChild(row);
  PhaseLog log;
  row->addTouchEventListener(log.callback());

  down({200, 300});
  move({200, 305}); // within the threshold: still a press
  EXPECT_TRUE(row->isHighlighted());
  move({200, 340});
  EXPECT_FALSE(row->isHighlighted());
  up({200, 340});
  // All 40 count, also the 5 that stayed within the threshold: -700 + 40.
  EXPECT_EQ(innerY(), -660);
  // The release at 340 is still within the row's first place, 250..350, so the cancel comes from
  // the drag and not from leaving it.
  EXPECT_EQ(log.phases, (std::vector{Phase::Began, Phase::Moved, Phase::Moved, Phase::Canceled}));

  // Touch switched off: the list stays put and the row is a plain button.
  list->setTouchEnabled(false);
  log.phases.clear();
  swipe({200, 300}, {200, 340}, 2);
  EXPECT_EQ(innerY(), -660);
  EXPECT_EQ(log.phases.back(), Phase::Ended);
}

TEST_F(ScrollViewTest, AHorizontalListMovesOnlySideways) {
  list->setDirection(ScrollView::Direction::Horizontal);
  list->setInnerContainerSize({800, 300});
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
  // The finger also moves 100 in y, which a horizontal list ignores.
  swipe({250, 200}, {150, 300});
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(-100, 0));
  list->jumpToRight();
  // View width less content width: 200 - 800.
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(-600, 0));
  EXPECT_TRUE(heard(Event::ScrollToRight));
  list->setInnerContainerPosition({50, 50}); // clamped
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
  EXPECT_TRUE(heard(Event::ScrollToLeft));
}

TEST_F(ScrollViewTest, ResizingKeepsTheContentScrolledAsFarFromItsTop) {
  swipe({200, 150}, {200, 250}); // 100 down from the top
  list->setContentSize({200, 400});
  // The top now lies at 400 - 1000 = -600, and the 100 already scrolled is kept on top of it,
  // which gives -500.
  EXPECT_EQ(innerY(), -600 + 100);
  list->setInnerContainerSize({200, 100}); // smaller than the view: grown to it
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 400));
  EXPECT_EQ(innerY(), 0);
}

} // namespace
} // namespace tv::ui::test
