#pragma once

#include <functional>
#include <vector>

#include "engine/ui/DragTracker.h"
#include "engine/ui/Layout.h"

namespace tv::ui {

// Pages side by side, one showing at a time, turned by a horizontal swipe or by
// code. Pages are children of the view, each given the view's size, page i
// placed i widths to the right of page 0; the view clips them. A swipe of more
// than kTurnFraction of the width towards a neighbour turns to it; a shorter
// one slides back. The view takes touches from the start, also those that begin
// on its pages' widgets (a horizontal drag of more than kDragThreshold gives up
// the child's press).
//
// The current page changes at once when a turn starts (a swipe released, or
// scrollToPage); the pages then slide there in kScrollSeconds, and when they
// arrive on a page other than the one last reported, the TurningPage event fires.
class PageView : public Layout {
public:
  enum class EventType { TurningPage };
  using Callback = std::function<void(PageView *sender, EventType type)>;

  static constexpr float kDragThreshold = 10;
  static constexpr float kTurnFraction = 0.2f;
  static constexpr float kScrollSeconds = 0.3f;

  static PageView *create();
  PageView();

  // Null pages and widgets that have a parent are refused.
  void addPage(Widget *page);
  void insertPage(Widget *page, int index);
  void removePage(Widget *page);
  void removePageAtIndex(int index);
  void removeAllPages();
  const std::vector<Widget *> &getPages() const { return pages_; }
  int getPageCount() const { return static_cast<int>(pages_.size()); }
  // Null outside 0 .. count − 1.
  Widget *getPage(int index) const;

  // 0 without pages.
  int getCurrentPageIndex() const { return current_; }
  // Shows the page at once (clamped), with no event.
  void setCurrentPageIndex(int index);
  // Slides to the page (clamped).
  void scrollToPage(int index);
  bool isScrolling() const { return glide_.isActive(); }
  // One listener; a new one replaces the old.
  void addEventListener(Callback callback) { callback_ = std::move(callback); }

  // Removing a page this way is removing the page.
  void removeChild(Node *child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;

protected:
  void interceptTouchEvent(TouchEventType type, Widget *sender, Touch *touch) override;
  void onSizeChanged() override;

private:
  int clampIndex(int index) const;
  void layoutPages();
  void startScroll(int target);
  void arrive();

  std::vector<Widget *> pages_; // children, in page order
  Callback callback_;
  int current_ = 0;
  int reported_ = 0;
  // How far the pages are shifted from the current page's home, in units.
  float offset_ = 0;
  Glide glide_{"ui.PageView.scroll"};
  DragTracker drag_;
};

} // namespace tv::ui
