/*
 * Moves an inner container behind a clipped view and tells a listener about it. Drags, jumps and
 * the spring back all pass through moveInner, which sets the position and works out the events
 * from the old and new values; resizing sets the position directly and reports nothing. A drag
 * runs from interceptTouchEvent through dragBy, and release starts the glide home if the content
 * was left beyond an edge. The child calls are forwarded to the container.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace tv::ui {

ScrollView *ScrollView::create() {
  return createAutoreleased<ScrollView>();
}

ScrollView::ScrollView() : inner_(Layout::create()) {
  Node::addChild(inner_.get(), 0); // not through our addChild, which forwards to the container
  setClippingEnabled(true);
  setTouchEnabled(true);
}

// --- geometry

Vec2 ScrollView::minPosition() const {
  // A view 300 high over content 1000 high gives −700. The cap at 0 keeps the range valid for
  // clamp when the content is no larger than the view.
  Size view = getContentSize(), inner = inner_->getContentSize();
  return {std::min(view.width - inner.width, 0.f), std::min(view.height - inner.height, 0.f)};
}

Vec2 ScrollView::clamp(Vec2 position) const {
  Vec2 low = minPosition();
  return {std::clamp(position.x, low.x, 0.f), std::clamp(position.y, low.y, 0.f)};
}

// Example: with view 300, content 1000 and position −600, fromTop is 100; growing the content to
// 1200 puts it at 300 − 1200 + 100 = −800, still 100 below the top. The old view height comes from
// viewHeight_, since getContentSize already gives the new one when the view is resized.
void ScrollView::resizeInner(const Size &size) {
  Size view = getContentSize();
  Size grown(std::max(size.width, view.width), std::max(size.height, view.height));
  // How far the content is scrolled down from its top stays the same.
  float fromTop = inner_->getPositionY() - (viewHeight_ - inner_->getContentSize().height);
  viewHeight_ = view.height;
  inner_->setContentSize(grown);
  inner_->setPosition(clamp({inner_->getPositionX(), view.height - grown.height + fromTop}));
}

void ScrollView::setInnerContainerSize(const Size &size) {
  requestedInnerSize_ = size;
  resizeInner(size);
}

void ScrollView::onSizeChanged() {
  Layout::onSizeChanged();
  // Starts from the size asked for, not the grown one, so a container enlarged only to fill the
  // view shrinks again with it.
  resizeInner(requestedInnerSize_);
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
  // A spring back still running would overwrite the new position at its next step.
  bounceBack_.stop(*this);
  moveInner(clamp(position));
}

void ScrollView::jumpToTop() {
  // The container is placed by its bottom left, so its lowest y is what brings the top of the
  // content into view.
  setInnerContainerPosition({getInnerContainerPosition().x, minPosition().y});
}

void ScrollView::jumpToBottom() {
  setInnerContainerPosition({getInnerContainerPosition().x, 0});
}

void ScrollView::jumpToLeft() {
  setInnerContainerPosition({0, getInnerContainerPosition().y});
}

void ScrollView::jumpToRight() {
  setInnerContainerPosition({minPosition().x, getInnerContainerPosition().y});
}

void ScrollView::moveInner(Vec2 to) {
  Vec2 from = inner_->getPosition();
  if (to == from)
    return;
  inner_->setPosition(to);
  report(EventType::Scrolling);
  Vec2 low = minPosition();
  // Edge events fire on crossing only. With low.y −700, a move from −690 to −705 reports
  // ScrollToTop, while going on to −710 or springing back to −700 does not.
  if (from.y > low.y && to.y <= low.y)
    report(EventType::ScrollToTop);
  if (from.y < 0 && to.y >= 0)
    report(EventType::ScrollToBottom);
  if (from.x < 0 && to.x >= 0)
    report(EventType::ScrollToLeft);
  if (from.x > low.x && to.x <= low.x)
    report(EventType::ScrollToRight);
}

// --- dragging

void ScrollView::interceptTouchEvent(TouchEventType type, Widget *sender, Touch *touch) {
  if (!isTouchEnabled())
    return;
  DragTracker::Phase phase = drag_.follow(type, sender, *touch);
  if (phase == DragTracker::Phase::Began)
    bounceBack_.stop(*this);
  if (phase == DragTracker::Phase::Released)
    release();
  if (phase != DragTracker::Phase::Moved)
    return;
  Vec2 travelled = touch->getLocation() - touch->getStartLocation();
  Vec2 room = minPosition();
  // Without bounce, an axis with no room to scroll never claims the touch, so a child keeps its
  // press. The threshold governs only the claim: dragBy runs for smaller travels too.
  bool alongY = scrollsVertically() && (bounce_ || room.y < 0) && std::abs(travelled.y) > kDragThreshold;
  bool alongX = scrollsHorizontally() && (bounce_ || room.x < 0) && std::abs(travelled.x) > kDragThreshold;
  drag_.claimWhen(alongX || alongY, sender, this);
  dragBy(touch->getDelta());
}

void ScrollView::dragBy(Vec2 delta) {
  if (!scrollsHorizontally())
    delta.x = 0;
  if (!scrollsVertically())
    delta.y = 0;
  Vec2 from = inner_->getPosition();
  Vec2 to = from + delta;
  if (!bounce_) {
    moveInner(clamp(to));
    return;
  }
  // Beyond an edge the content follows the finger half as far.
  Vec2 allowed = clamp(to);
  // At y 0 a delta of 10 moves the content to 5. Each axis is judged alone, so one can lag while
  // the other follows fully.
  if (to.x != allowed.x)
    to.x = from.x + delta.x / 2;
  if (to.y != allowed.y)
    to.y = from.y + delta.y / 2;
  moveInner(to);
}

void ScrollView::release() {
  Vec2 at = inner_->getPosition(), home = clamp(at);
  if (at == home)
    return;
  Vec2 low = minPosition();
  // These go out before the glide starts, while the content is still beyond the edge; a corner
  // reports one event for each axis.
  if (at.y < low.y)
    report(EventType::BounceTop);
  if (at.y > 0)
    report(EventType::BounceBottom);
  if (at.x > 0)
    report(EventType::BounceLeft);
  if (at.x < low.x)
    report(EventType::BounceRight);
  Vec2 from = at;
  bounceBack_.start(*this, kBounceSeconds, [this, from, home](float eased) {
    moveInner(eased >= 1 ? home : Vec2::lerp(from, home, eased));
  });
}

void ScrollView::report(EventType type) {
  if (!callback_)
    return;
  Callback callback = callback_;
  callback(this, type);
}

// --- the inner container's children

void ScrollView::addChild(Node *child) {
  inner_->addChild(child);
}

void ScrollView::addChild(Node *child, int localZOrder) {
  inner_->addChild(child, localZOrder);
}

void ScrollView::addChild(Node *child, int localZOrder, int tag) {
  inner_->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node *child, int localZOrder, const std::string &name) {
  inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node *child, bool cleanup) {
  // Anything that is not a direct child of the container, null included, is left to the base
  // class.
  if (child && child->getParent() == inner_.get())
    inner_->removeChild(child, cleanup);
  else
    Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) {
  inner_->removeAllChildren(cleanup);
}

void ScrollView::removeChildByTag(int tag, bool cleanup) {
  inner_->removeChildByTag(tag, cleanup);
}

void ScrollView::removeChildByName(const std::string &name, bool cleanup) {
  inner_->removeChildByName(name, cleanup);
}

} // namespace tv::ui
