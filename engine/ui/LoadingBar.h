#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// A progress bar: the part of its picture given by the percentage, growing from
// the left edge or from the right one. Its size is the picture's unless set.
// The renderer is a bar ProgressTimer over the picture.
class LoadingBar : public Widget {
public:
  enum class Direction { Left, Right };

  static LoadingBar *create();
  static LoadingBar *create(const std::string &name, float percent = 100,
                            TextureResType type = TextureResType::Local);
  LoadingBar();

  // A missing picture leaves the bar as it was; false then.
  bool loadTexture(const std::string &name, TextureResType type = TextureResType::Local);
  // Clamped to 0..100; a value that is not a number counts as 0.
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  void setDirection(Direction direction);
  Direction getDirection() const { return direction_; }
  // Null until a picture is loaded.
  ProgressTimer *getRenderer() const { return bar_.get(); }

protected:
  void onSizeChanged() override;

private:
  void refresh();

  Ptr<ProgressTimer> bar_;
  float percent_ = 100;
  Direction direction_ = Direction::Left;
};

} // namespace tv::ui
