#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/sched/Scheduler.h"

namespace tv {

class Action;
class Renderer;

// The scene-graph node. Its life is explicit and the same for every node:
// added to a running parent → onEnter (timers, actions and listeners run);
// removed → onExit (they pause), and with cleanup they are dropped for good.
//
// Geometry: `position` is where the anchor point lies in the parent; the anchor
// is a fraction of the content size; scale (−1 mirrors) and rotation (degrees,
// clockwise) turn around the anchor. Layers and scenes ignore the anchor for
// positioning, so their position is their bottom-left corner.
class Node : public Ref {
public:
  static constexpr int kInvalidTag = -1;

  static Node *create();
  Node();

  // --- geometry
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition({x, y}); }
  const Vec2 &getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition({x, position_.y}); }
  void setPositionY(float y) { setPosition({position_.x, y}); }

  void setAnchorPoint(Vec2 anchor);
  const Vec2 &getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  virtual void setContentSize(const Size &size);
  const Size &getContentSize() const { return contentSize_; }

  void setScale(float s) { setScaleX(s), setScaleY(s); }
  void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
  void setScaleX(float s);
  void setScaleY(float s);
  // The common scale; meaningful when both agree.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;

  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  // The same, relative to the anchor point.
  Vec2 convertToNodeSpaceAR(Vec2 world) const;
  Vec2 convertToWorldSpaceAR(Vec2 local) const;

  // --- appearance: a node's opacity and colour multiply into its children only where
  // it cascades them (widgets, menus and skeletons do; a plain node or sprite does not).
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B &color);
  const Color3B &getColor() const { return color_; }
  const Color3B &getDisplayedColor() const { return displayedColor_; }
  void setCascadeOpacityEnabled(bool cascade);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool cascade);
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // --- identity
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string &name) { name_ = name; }
  const std::string &getName() const { return name_; }
  void setUserData(void *data) { userData_ = data; }
  void *getUserData() const { return userData_; }

  // --- tree
  virtual void addChild(Node *child);
  virtual void addChild(Node *child, int localZOrder);
  virtual void addChild(Node *child, int localZOrder, int tag);
  virtual void addChild(Node *child, int localZOrder, const std::string &name);
  // With cleanup the node's actions, timers and listeners (and its subtree's) are dropped.
  virtual void removeChild(Node *child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string &name, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }

  Node *getChildByTag(int tag) const;
  Node *getChildByName(const std::string &name) const;
  const std::vector<Node *> &getChildren() const { return children_; }
  std::size_t getChildrenCount() const { return children_.size(); }
  Node *getParent() const { return parent_; }

  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  void reorderChild(Node *child, int localZOrder);
  // Children in drawing order: by z-order, equal ones in order of arrival.
  void sortAllChildren();

  // --- life
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // Drops this node's actions, timers and listeners, and its subtree's.
  virtual void cleanup();

  // --- actions
  Action *runAction(Action *action);
  void stopAllActions();
  void stopAction(Action *action);
  void stopActionByTag(int tag);
  Action *getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // --- scheduling (keys name the callbacks for unscheduling)
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }
  void schedule(SchedulerFunc fn, const std::string &key, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(SchedulerFunc fn, float delay, const std::string &key);
  void unschedule(const std::string &key);
  // Drops the timers and the per-frame update.
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string &key) const;

  // Pauses or resumes this node's actions, timers and listeners (not its children's).
  void pause();
  void resume();
  // A purely decorative loop (a glow, a twinkle, a bobbing arrow): where the host lets the
  // screen go still after a while without input, its actions and updates and those of its
  // children stop until the next input (Director::setStillAfter).
  void setAmbient(bool ambient) { ambient_ = ambient; }
  bool isAmbient() const { return ambient_; }

  // --- drawing: visit walks the tree in drawing order (children below 0, the
  // node itself, the rest); draw paints this node alone.
  virtual void visit(Renderer &renderer, const AffineTransform &parentToWorld);
  virtual void draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
    (void)renderer, (void)nodeToWorld;
  }

protected:
  ~Node() override;

  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B &parentColor);
  // What the children multiply by: the displayed values while cascading, else nothing.
  virtual uint8_t opacityForChildren() const { return cascadeOpacity_ ? displayedOpacity_ : 255; }
  virtual Color3B colorForChildren() const { return cascadeColor_ ? displayedColor_ : Color3B::white(); }
  uint8_t inheritedOpacity() const { return inheritedOpacity_; }
  const Color3B &inheritedColor() const { return inheritedColor_; }

private:
  void insertChild(Node *child, int localZOrder);
  void detachChild(std::size_t index, bool cleanup);

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool ignoreAnchor_ = false;

  bool visible_ = true;
  bool ambient_ = false;
  uint8_t opacity_ = 255, displayedOpacity_ = 255, inheritedOpacity_ = 255;
  Color3B color_, displayedColor_, inheritedColor_ = Color3B::white();
  bool cascadeOpacity_ = false, cascadeColor_ = false;

  int tag_ = kInvalidTag;
  std::string name_;
  void *userData_ = nullptr;

  Node *parent_ = nullptr;
  std::vector<Node *> children_;
  int localZOrder_ = 0;
  unsigned orderOfArrival_ = 0;
  bool childrenSorted_ = true;

  bool running_ = false;
};

} // namespace tv
