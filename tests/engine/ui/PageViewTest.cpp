/*
 * Drives a four-page view through code calls, simulated swipes and page removal, and checks three
 * things that change at different moments: the current index, the pages' x positions and the
 * reported turns. A scroll or swipe sets the index at once, the pages then slide as the virtual
 * clock is stepped, and the listener hears of the turn on arrival. Jumps, removals and slides back
 * to the same page report nothing.
 */
#include "UiTestSupport.h"

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"

namespace tv::ui::test {
namespace {

// Four pages of 400 × 300 in a view at (100, 100).
class PageViewTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    view = PageView::create();
    view->setContentSize({400, 300});
    view->setPosition(100, 100);
    for (int i = 0; i < 4; ++i) {
      Layout *page = Layout::create();
      page->setName("page" + std::to_string(i));
      view->addPage(page);
    }
    // Stores the index held when the event arrives, so turns shows both how often a turn was
    // reported and which page it led to.
    view->addEventListener(
        [this](PageView *sender, PageView::EventType) { turns.push_back(sender->getCurrentPageIndex()); });
    scene->addChild(view);
  }
  // Relative to the view: at rest page i lies at (i - current) * 400, so with page 2 current, page
  // 0 is at -800.
  float pageX(int i) const { return view->getPage(i)->getPositionX(); }

  PageView *view = nullptr;
  std::vector<int> turns;
};

TEST_F(PageViewTest, PagesTakeTheViewsSizeAndLieSideBySide) {
  ASSERT_EQ(view->getPageCount(), 4);
  EXPECT_EQ(view->getChildrenCount(), 4u);
  EXPECT_EQ(view->getPage(2)->getContentSize(), Size(400, 300));
  EXPECT_EQ(view->getPage(2)->getParent(), view);
  EXPECT_EQ(pageX(0), 0);
  EXPECT_EQ(pageX(3), 1200);
  EXPECT_EQ(view->getPage(4), nullptr);
}

TEST_F(PageViewTest, ScrollingToAPageChangesTheCurrentPageAtOnceAndReportsTheTurnOnArrival) {
  view->scrollToPage(2);
  EXPECT_EQ(view->getCurrentPageIndex(), 2);
  EXPECT_TRUE(view->isScrolling());
  EXPECT_TRUE(turns.empty());
  step(PageView::kScrollSeconds / 2);
  // Page 2 starts at 2 * 400 = 800 and heads for 0, so halfway through it must be in between.
  EXPECT_LT(pageX(2), 800);
  EXPECT_GT(pageX(2), 0);
  step(PageView::kScrollSeconds);
  EXPECT_EQ(pageX(2), 0);
  EXPECT_EQ(pageX(0), -800);
  EXPECT_EQ(turns, std::vector{2});

  view->scrollToPage(9); // clamped to the last page
  step(1);
  EXPECT_EQ(turns, (std::vector{2, 3}));
  view->scrollToPage(3); // already there: no turn
  step(1);
  EXPECT_EQ(turns.size(), 2u);

  view->setCurrentPageIndex(0); // a jump, not a turn
  EXPECT_EQ(pageX(0), 0);
  step(1);
  EXPECT_EQ(turns.size(), 2u);
}

TEST_F(PageViewTest, ASwipeFromAButtonTurnsThePageAndCancelsThePress) {
  writePng("stage.png", 60, 60);
  Button *stage = Button::create("stage.png");
  stage->setPosition(200, 150); // world (300, 250)
  view->getPage(0)->addChild(stage);
  PhaseLog log;
  stage->addTouchEventListener(log.callback());

  swipe({300, 250}, {150, 250}); // 150 to the left: more than a fifth of 400
  EXPECT_EQ(view->getCurrentPageIndex(), 1);
  EXPECT_EQ(log.phases.back(), Phase::Canceled);
  EXPECT_TRUE(turns.empty());
  step(1);
  EXPECT_EQ(turns, std::vector{1});
  EXPECT_EQ(pageX(1), 0);

  log.phases.clear();
  view->scrollToPage(0);
  step(1);
  tap({300, 250}); // a tap is still a tap
  EXPECT_EQ(log.phases, (std::vector{Phase::Began, Phase::Ended}));
}

TEST_F(PageViewTest, AShortSwipeOrOneBeyondTheEndsSlidesBack) {
  swipe({300, 250}, {240, 250}); // 60: less than a fifth
  EXPECT_EQ(view->getCurrentPageIndex(), 0);
  swipe({300, 250}, {480, 250}); // to the right of page 0: no page there
  EXPECT_EQ(view->getCurrentPageIndex(), 0);
  EXPECT_GT(pageX(0), 0); // still sliding back
  step(1);
  EXPECT_EQ(pageX(0), 0);
  EXPECT_TRUE(turns.empty());
}

TEST_F(PageViewTest, AnUntouchablePageViewDoesNotTurn) {
  view->setTouchEnabled(false);
  // 180 to the left would turn the page if touch were on, since the limit is 80.
  swipe({300, 250}, {120, 250});
  step(1);
  EXPECT_EQ(view->getCurrentPageIndex(), 0);
  EXPECT_EQ(pageX(0), 0);
}

TEST_F(PageViewTest, RemovingPagesFromTheEndKeepsTheCurrentPageInRange) {
  view->setCurrentPageIndex(3);
  view->removePageAtIndex(3);
  view->removePageAtIndex(2);
  EXPECT_EQ(view->getPageCount(), 2);
  EXPECT_EQ(view->getChildrenCount(), 2u);
  // The index follows the last page left: 3, then 2, then 1, and page 1 sits at 0 without any
  // sliding.
  EXPECT_EQ(view->getCurrentPageIndex(), 1);
  EXPECT_EQ(pageX(1), 0);
  step(1);
  EXPECT_TRUE(turns.empty());

  Widget *first = view->getPage(0);
  first->removeFromParent(); // the same as removing the page
  EXPECT_EQ(view->getPageCount(), 1);
  EXPECT_EQ(view->getCurrentPageIndex(), 0);
  view->removeAllPages();
  EXPECT_EQ(view->getPageCount(), 0);
  // With no pages there is nothing to clamp to, so the index stays 0.
  view->scrollToPage(1);
  EXPECT_EQ(view->getCurrentPageIndex(), 0);
}

} // namespace
} // namespace tv::ui::test
