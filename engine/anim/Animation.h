#pragma once

#include <vector>

#include "engine/base/Ptr.h"
#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace tv {

// A frame-by-frame animation: sprite frames shown `delay` seconds each, the
// whole list played `loops` times. Played on a sprite by Animate.
class Animation : public Ref {
public:
  static Animation *create();
  // Null frames are left out; `loops` is at least 1.
  static Animation *createWithSpriteFrames(const std::vector<SpriteFrame *> &frames, float delay = 0,
                                           unsigned loops = 1);

  void addSpriteFrame(SpriteFrame *frame);
  const std::vector<Ptr<SpriteFrame>> &getFrames() const { return frames_; }

  void setDelayPerUnit(float delay) { delay_ = delay; }
  float getDelayPerUnit() const { return delay_; }
  void setLoops(unsigned loops);
  unsigned getLoops() const { return loops_; }
  // Whether Animate puts the sprite's earlier frame back when it stops.
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

  // One pass through the frames, in seconds.
  float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
  std::vector<Ptr<SpriteFrame>> frames_;
  float delay_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

} // namespace tv
