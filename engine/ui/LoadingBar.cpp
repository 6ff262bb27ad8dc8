/*
 * Keeps percentage and direction in fields and copies them to the ProgressTimer through refresh,
 * so either can be set before a picture is loaded and outlives its replacement.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

namespace tv::ui {

LoadingBar *LoadingBar::create() {
  return createAutoreleased<LoadingBar>();
}

LoadingBar *LoadingBar::create(const std::string &name, float percent, TextureResType type) {
  LoadingBar *bar = create();
  bar->loadTexture(name, type);
  bar->setPercent(percent);
  return bar;
}

LoadingBar::LoadingBar() = default;

bool LoadingBar::loadTexture(const std::string &name, TextureResType type) {
  SpriteFrame *frame = loadFrame(name, type);
  if (!frame)
    return false;
  removeRenderer(bar_.get());
  bar_ = ProgressTimer::create(Sprite::createWithSpriteFrame(frame));
  bar_->setType(ProgressTimer::Type::Bar);
  bar_->setBarChangeRate({1, 0});
  addRenderer(bar_.get());
  refresh();
  adaptSize(bar_->getContentSize());
  return true;
}

void LoadingBar::setPercent(float percent) {
  percent_ = percent >= 0 ? std::min(percent, 100.f) : 0; // NaN fails the test too
  refresh();
}

void LoadingBar::setDirection(Direction direction) {
  direction_ = direction;
  refresh();
}

// Without a picture there is nothing to update; loadTexture calls this again once the timer
// exists.
void LoadingBar::refresh() {
  if (!bar_)
    return;
  // The midpoint is the end that stays put: x 0 fills from the left edge, x 1 from the right.
  bar_->setMidpoint({direction_ == Direction::Left ? 0.f : 1.f, 0.5f});
  bar_->setPercentage(percent_);
}

void LoadingBar::onSizeChanged() {
  stretchToContent(bar_.get());
}

} // namespace tv::ui
