#include "engine/ui/DragTracker.h"

#include <algorithm>

namespace tv::ui {

DragTracker::Phase DragTracker::follow(Widget::TouchEventType type, const Widget *sender,
                                       const Touch &touch) {
  if (type == Widget::TouchEventType::Began) {
    // A new touch-down takes over: an earlier drag whose end never came is over.
    source_ = sender;
    touchId_ = touch.getId();
    dragging_ = false;
    return Phase::Began;
  }
  if (!source_ || sender != source_ || touch.getId() != touchId_)
    return Phase::Ignored;
  if (type == Widget::TouchEventType::Moved)
    return Phase::Moved;
  source_ = nullptr;
  return Phase::Released;
}

void DragTracker::claimWhen(bool far, Widget *sender, const Widget *owner) {
  if (dragging_ || !far)
    return;
  dragging_ = true;
  if (sender != owner)
    sender->cancelPress();
}

void Glide::start(Node &owner, float seconds, std::function<void(float eased)> move) {
  move_ = std::move(move);
  seconds_ = seconds;
  elapsed_ = 0;
  active_ = true;
  // Scheduled every time: a cleanup on removal may have dropped the timer.
  owner.schedule(
      [this, &owner](float dt) {
        elapsed_ += dt;
        float t = std::min(elapsed_ / seconds_, 1.f);
        std::function<void(float)> move = move_;
        if (t >= 1)
          stop(owner);
        move(t >= 1 ? 1 : 1 - (1 - t) * (1 - t));
      },
      key_);
}

void Glide::stop(Node &owner) {
  if (!active_)
    return;
  active_ = false;
  owner.unschedule(key_);
}

} // namespace tv::ui
