#pragma once

#include <functional>

#include "engine/ui/Widget.h"

namespace tv::ui {

// The drag of a scrolling widget (PageView, ScrollView), which hears the touches
// of its children before they do: the touch that went down last drives it, and
// once it has travelled far enough the child it began on gives up its press.
class DragTracker {
public:
  enum class Phase { Ignored, Began, Moved, Released };

  // What the event means for the drag: Ignored for another touch, Released for
  // the end or cancel of the driving one.
  Phase follow(Widget::TouchEventType type, const Widget *sender, const Touch &touch);
  // From the first move for which `far` holds the drag is on; a press that
  // `sender` (when not `owner`) holds is cancelled then.
  void claimWhen(bool far, Widget *sender, const Widget *owner);

private:
  // The widget whose touch drives the drag (compared, never used), and its touch.
  const Widget *source_ = nullptr;
  int touchId_ = -1;
  bool dragging_ = false;
};

// The ease-out slide both widgets settle with after a drag, stepped by a timer
// of the owner's under `key`.
class Glide {
public:
  explicit Glide(const char *key) : key_(key) {}

  // Calls `move` every frame with the eased fraction of the way, 1 on the last
  // frame (the glide is already over when that call runs).
  void start(Node &owner, float seconds, std::function<void(float eased)> move);
  void stop(Node &owner);
  bool isActive() const { return active_; }

private:
  const char *key_;
  std::function<void(float)> move_;
  float seconds_ = 0;
  float elapsed_ = 0;
  bool active_ = false;
};

} // namespace tv::ui
