#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ptr.h"
#include "engine/ui/DragTracker.h"
#include "engine/ui/Layout.h"

namespace tv::ui {

// A clipped window onto a larger inner container that the finger drags. The
// inner container (a Layout anchored at its bottom left) is at least as large as
// the view; its position runs from (view − inner) to 0 on each axis, and a new
// one starts with its top edge at the top of the view. A drag moves it along the
// allowed axes; it stops at the edges, or with bounce on it follows the finger
// half as far beyond them and springs back on release.
//
// Children added to the scroll view go into the inner container, and the
// child-list calls of this class (getChildren, getChildByTag, removeChild, ...)
// act there too. The view takes touches from the start, also those that begin
// on its children: a drag of more than kDragThreshold along an axis it can
// scroll gives up the child's press (the child hears Canceled).
//
// Events: Scrolling each time the inner container moves; ScrollToTop, ...
// when it arrives at that edge (top: the top of the content shows); BounceTop,
// ... when it starts to spring back from beyond that edge.
class ScrollView : public Layout {
public:
  enum class Direction { Vertical, Horizontal, Both };
  enum class EventType {
    Scrolling,
    ScrollToTop,
    ScrollToBottom,
    ScrollToLeft,
    ScrollToRight,
    BounceTop,
    BounceBottom,
    BounceLeft,
    BounceRight,
  };
  using Callback = std::function<void(ScrollView *sender, EventType type)>;

  static constexpr float kDragThreshold = 10;
  static constexpr float kBounceSeconds = 0.3f;

  static ScrollView *create();
  ScrollView();

  Layout *getInnerContainer() const { return inner_.get(); }
  // Grown to the view's size where smaller; the content stays scrolled as far from its top.
  void setInnerContainerSize(const Size &size);
  const Size &getInnerContainerSize() const { return inner_->getContentSize(); }
  // Clamped to the edges.
  void setInnerContainerPosition(Vec2 position);
  const Vec2 &getInnerContainerPosition() const { return inner_->getPosition(); }
  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceEnabled(bool enabled) { bounce_ = enabled; }
  bool isBounceEnabled() const { return bounce_; }
  // One listener; a new one replaces the old.
  void addEventListener(Callback callback) { callback_ = std::move(callback); }

  // --- the inner container's children
  void addChild(Node *child) override;
  void addChild(Node *child, int localZOrder) override;
  void addChild(Node *child, int localZOrder, int tag) override;
  void addChild(Node *child, int localZOrder, const std::string &name) override;
  void removeChild(Node *child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string &name, bool cleanup = true);
  const std::vector<Node *> &getChildren() const { return inner_->getChildren(); }
  std::size_t getChildrenCount() const { return inner_->getChildrenCount(); }
  Node *getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
  Node *getChildByName(const std::string &name) const { return inner_->getChildByName(name); }

protected:
  void interceptTouchEvent(TouchEventType type, Widget *sender, Touch *touch) override;
  void onSizeChanged() override;

private:
  bool scrollsVertically() const { return direction_ != Direction::Horizontal; }
  bool scrollsHorizontally() const { return direction_ != Direction::Vertical; }
  // The lowest allowed position; the highest is (0, 0).
  Vec2 minPosition() const;
  Vec2 clamp(Vec2 position) const;
  void resizeInner(const Size &size);
  void moveInner(Vec2 to);
  void dragBy(Vec2 delta);
  void release();
  void report(EventType type);

  Ptr<Layout> inner_;
  Size requestedInnerSize_;
  float viewHeight_ = 0; // the view's height when the container was last sized
  Callback callback_;
  Direction direction_ = Direction::Vertical;
  bool bounce_ = false;
  DragTracker drag_;
  Glide bounceBack_{"ui.ScrollView.bounce"};
};

} // namespace tv::ui
