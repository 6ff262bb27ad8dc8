/*
 * Lays out a row of pages from two values: current_ names the page whose home is the view, and
 * offset_ says how far the row is shifted from there. Swipes and scrollToPage both end in
 * startScroll, which changes current_ at once and lets the glide bring offset_ to 0. arrive then
 * compares current_ with reported_ and calls the listener only if they differ. Insertions and
 * removals adjust both indexes.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace tv::ui {

PageView *PageView::create() {
  return createAutoreleased<PageView>();
}

PageView::PageView() {
  setClippingEnabled(true);
  setTouchEnabled(true);
}

// --- pages

int PageView::clampIndex(int index) const {
  // std::clamp needs its low bound not above its high one, so without pages the high bound is
  // raised from −1 to 0.
  return std::clamp(index, 0, std::max(getPageCount() - 1, 0));
}

void PageView::addPage(Widget *page) {
  insertPage(page, getPageCount());
}

void PageView::insertPage(Widget *page, int index) {
  if (!page || page->getParent())
    return;
  index = std::clamp(index, 0, getPageCount());
  page->setContentSize(getContentSize());
  addChild(page);
  pages_.insert(pages_.begin() + index, page);
  // The page shown stays the page shown.
  if (getPageCount() > 1 && index <= current_) {
    // Inserting at 0 while page 1 is current and reported makes both indexes 2, so the shift
    // raises no event.
    ++current_;
    ++reported_;
  }
  layoutPages();
}

void PageView::removePage(Widget *page) {
  if (std::find(pages_.begin(), pages_.end(), page) != pages_.end())
    removeChild(page);
}

void PageView::removePageAtIndex(int index) {
  if (Widget *page = getPage(index))
    removeChild(page);
}

void PageView::removeAllPages() {
  while (!pages_.empty())
    removeChild(pages_.back());
}

Widget *PageView::getPage(int index) const {
  return index >= 0 && index < getPageCount() ? pages_[index] : nullptr;
}

void PageView::removeChild(Node *child, bool cleanup) {
  auto it = std::find(pages_.begin(), pages_.end(), child);
  if (it != pages_.end()) {
    int index = static_cast<int>(it - pages_.begin());
    // The entry goes first because pages_ holds plain pointers and the base call may free the
    // page. Removing the last of three pages while it shows takes current_ from 2 to 1 through the
    // clamp.
    pages_.erase(it);
    if (index < current_)
      --current_;
    if (index < reported_)
      --reported_;
    current_ = clampIndex(current_);
    reported_ = clampIndex(reported_);
  }
  Layout::removeChild(child, cleanup);
  layoutPages();
}

void PageView::removeAllChildren(bool cleanup) {
  pages_.clear();
  glide_.stop(*this);
  current_ = reported_ = 0;
  offset_ = 0;
  Layout::removeAllChildren(cleanup);
}

void PageView::onSizeChanged() {
  Layout::onSizeChanged();
  for (Widget *page : pages_)
    page->setContentSize(getContentSize());
  layoutPages();
}

void PageView::layoutPages() {
  float width = getContentSize().width;
  for (int i = 0; i < getPageCount(); ++i) {
    Widget *page = pages_[i];
    page->setPosition(Vec2((i - current_) * width + offset_, 0) + page->getAnchorPointInPoints());
  }
}

// --- turning

void PageView::setCurrentPageIndex(int index) {
  glide_.stop(*this);
  current_ = reported_ = clampIndex(index);
  offset_ = 0;
  layoutPages();
}

void PageView::scrollToPage(int index) {
  if (!pages_.empty())
    startScroll(index);
}

// With a width of 480, page 0 current and offset_ −100, heading for page 1 makes offset_ 380,
// which is where page 1 already stood, so nothing jumps.
void PageView::startScroll(int target) {
  target = clampIndex(target);
  // The pages stay where they are; only the page they head for changes.
  offset_ += (target - current_) * getContentSize().width;
  current_ = target;
  layoutPages();
  if (offset_ == 0) {
    glide_.stop(*this);
    arrive();
    return;
  }
  float from = offset_;
  glide_.start(*this, kScrollSeconds, [this, from](float eased) {
    offset_ = eased >= 1 ? 0 : from * (1 - eased);
    layoutPages();
    if (eased >= 1)
      arrive();
  });
}

void PageView::arrive() {
  if (current_ == reported_)
    return;
  reported_ = current_;
  if (!callback_)
    return;
  // The copy keeps the function alive should the listener install another one while it runs.
  Callback callback = callback_;
  callback(this, EventType::TurningPage);
}

// --- dragging

void PageView::interceptTouchEvent(TouchEventType type, Widget *sender, Touch *touch) {
  if (!isTouchEnabled() || pages_.empty())
    return;
  DragTracker::Phase phase = drag_.follow(type, sender, *touch);
  if (phase == DragTracker::Phase::Began) {
    // Caught mid-slide, the pages stay under the finger.
    glide_.stop(*this);
    return;
  }
  if (phase == DragTracker::Phase::Ignored)
    return;
  float travelled = touch->getLocation().x - touch->getStartLocation().x;
  if (phase == DragTracker::Phase::Released) {
    // For a width of 480 the limit is 96: a travel of −100 turns to the next page, 100 to the
    // previous one, and 90 slides back.
    float turn = getContentSize().width * kTurnFraction;
    startScroll(travelled < -turn ? current_ + 1 : travelled > turn ? current_ - 1 : current_);
    return;
  }
  drag_.claimWhen(std::abs(travelled) > kDragThreshold, sender, this);
  float dx = touch->getDelta().x;
  // Past the first or the last page the pages follow the finger half as far.
  bool beyond = (current_ == 0 && offset_ + dx > 0) || (current_ == getPageCount() - 1 && offset_ + dx < 0);
  offset_ += beyond ? dx / 2 : dx;
  layoutPages();
}

} // namespace tv::ui
