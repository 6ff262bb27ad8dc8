#pragma once

#include <string>

#include "engine/base/Ptr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace tv::ui {

// A panel: a container widget, anchored at its bottom left, with an optional
// background picture that fills it. With clipping on, its children show and
// take touches only inside its content box; a renderer back end clips the
// children to `getClippingRect()`.
class Layout : public Widget {
public:
  static Layout *create();
  Layout();

  // A layout without a size set takes the picture's size. A missing picture
  // leaves the background as it was; false then.
  bool setBackGroundImage(const std::string &name, TextureResType type = TextureResType::Local);
  void removeBackGroundImage();
  // Null without a background.
  Sprite *getBackGroundImage() const { return background_.get(); }

  void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingEnabled() const { return clipping_; }
  // The content box in world space.
  Rect getClippingRect() const;

  // With clipping on, the subtree is clipped to the content box.
  void visit(Renderer &renderer, const AffineTransform &parentToWorld) override;

protected:
  void onSizeChanged() override;

private:
  Ptr<Sprite> background_;
  bool clipping_ = false;
};

} // namespace tv::ui
