#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ptr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace tv::ui {

// Where a picture comes from: a file through the texture cache, or a frame of the sprite-frame cache.
enum class TextureResType { Local, Plist };

// The base of every widget: a node that can take touches by itself.
//
// Touch: a touch-enabled widget registers its own one-by-one listener at
// scene-graph priority, so the widget drawn on top is asked first. It takes a
// touch-down only when it is enabled, it and all its ancestors are visible, the
// point lies in its content box (in world space, through every transform) and
// inside every clipping ancestor. It swallows the touch unless told otherwise,
// and takes one touch at a time. Its callback then hears the phases:
//   Began    – the touch-down;
//   Moved    – every move, inside or outside;
//   Ended    – the release, only when the finger is lifted inside the widget;
//   Canceled – the release outside the widget, a touch the system cancels, or a
//              press given up because a scroll view or page view under the
//              finger started to scroll (see cancelPress).
// A touch-enabled ScrollView or PageView among the ancestors also sees these
// touches, so a list scrolls when a drag starts on one of its buttons.
//
// Drawing: the pictures and labels a widget shows (its renderers) are not its
// children, so child counts and lookups see only what the layout put there. A
// renderer back end draws `getRenderers()` in the widget's space, in order,
// before the children (this is what `draw` does through `visit`). They take the
// widget's displayed colour and opacity, which pass down the tree as for any node.
//
// Size: a size set with setContentSize is kept, and pictures stretch to it;
// until then a picture widget takes the size of its picture and a text widget
// that of its text.
class Widget : public Node {
public:
  enum class TouchEventType { Began, Moved, Ended, Canceled };
  using TouchCallback = std::function<void(Widget *sender, TouchEventType type)>;

  static Widget *create();
  Widget();

  // --- touch
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const;
  // One callback; a new one replaces the old. It does not switch touch on.
  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
  // The press under way will end as Canceled, wherever the finger is lifted.
  void cancelPress();
  // Pressed, with the finger still inside.
  bool isHighlighted() const { return highlighted_; }
  // Whether a world point lies in the content box.
  virtual bool hitTest(Vec2 world) const;

  // --- state. A disabled widget takes no touches; it and a widget that is not
  // bright show their disabled look where they have one.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setBright(bool bright);
  bool isBright() const { return bright_; }

  void setContentSize(const Size &size) override;

  // --- drawing
  std::vector<Node *> getRenderers() const;
  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;

  void onEnter() override;
  void onExit() override;

protected:
  // A touch this widget took, as each of its ancestors (and the widget itself)
  // sees it, before the widget's callback runs. Scroll views and page views
  // scroll from it.
  virtual void interceptTouchEvent(TouchEventType type, Widget *sender, Touch *touch);
  // Pressed, enabled or bright changed: update the look.
  virtual void onStateChanged() {}
  // A press released inside, after the callback heard Ended.
  virtual void onReleasedInside() {}
  // The content size changed: fit the renderers.
  virtual void onSizeChanged() {}

  // Takes `natural` as the content size unless a size was set from outside.
  void adaptSize(const Size &natural);
  bool hasCustomSize() const { return customSize_; }

  void addRenderer(Node *renderer);
  void removeRenderer(Node *renderer);
  // A colour multiplied into the widget's for this renderer alone.
  void setRendererTint(Node *renderer, const Color3B &tint);
  // Anchors the renderer at the widget's origin and scales it to fill the content box.
  void stretchToContent(Node *renderer) const;

  // The picture named, or null (the caches log what is missing; an empty name is no picture).
  static SpriteFrame *loadFrame(const std::string &name, TextureResType type);
  // Loads one of the widget's state pictures into `slot` and shows the state again;
  // `sizes` lets the picture give the widget its size. False, slot untouched, when it cannot be loaded.
  bool loadStatePicture(Ptr<SpriteFrame> &slot, const std::string &name, TextureResType type, bool sizes);

  void updateDisplayedColor(const Color3B &parentColor) override;
  void updateDisplayedOpacity(uint8_t parentOpacity) override;

private:
  struct Drawn {
    Ptr<Node> node;
    Color3B tint;
  };

  bool takesTouchAt(Vec2 world) const;
  bool isInsideClippingAncestors(Vec2 world) const;
  void registerListener();
  void setHighlighted(bool highlighted);
  void endPress();
  void intercept(TouchEventType type, Touch *touch);
  void fire(TouchEventType type);
  bool handleTouchBegan(Touch *touch);
  void handleTouchMoved(Touch *touch);
  void handleTouchEnded(Touch *touch, bool cancelled);
  void paint(Drawn &drawn) const;

  Ptr<EventListenerTouchOneByOne> listener_;
  TouchCallback touchCallback_;
  std::vector<Drawn> renderers_;
  bool touchEnabled_ = false;
  bool enabled_ = true;
  bool bright_ = true;
  bool pressed_ = false;
  bool pressCancelled_ = false;
  bool highlighted_ = false;
  bool customSize_ = false;
};

} // namespace tv::ui
