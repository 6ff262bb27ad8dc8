/*
 * Implements the scene tree: each node owns references to its children, and transforms, opacity,
 * colour, entering, leaving and drawing all pass from parent to child. Adding a child pushes the
 * inherited appearance into it and enters it if the parent is running; detaching it undoes this in
 * a fixed order. Timers, actions and listeners live in the Director's shared services, keyed by
 * the node, and are paused while it is outside a running tree. Drawing sorts the children only
 * when an addition or a reordering has marked them unsorted.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace tv {

namespace {
// Shared by all nodes and advanced on every add or reorder, so a larger number means a later
// arrival among siblings of equal z-order.
unsigned nextOrderOfArrival = 1;
}

Node *Node::create() {
  return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
  // A child may outlive this node through another reference, so its parent pointer is cleared
  // before the reference held here is given up.
  for (Node *child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  Director &director = Director::shared();
  director.getScheduler().unscheduleAllForTarget(this);
  director.getEventDispatcher().removeEventListenersForTarget(this);
}

// --- geometry

void Node::setPosition(Vec2 p) {
  position_ = p;
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
  return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
}

void Node::setContentSize(const Size &size) {
  contentSize_ = size;
}

void Node::setScaleX(float s) {
  scaleX_ = s;
}

void Node::setScaleY(float s) {
  scaleY_ = s;
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
}

// Scales, then rotates, then shifts so that the anchor lands on the position. With size 100 × 50,
// anchor (0.5, 0.5), scale 2 and position (200, 100), the anchor is (50, 25) and the shift is (200
// - 100, 100 - 50) = (100, 50). At 90 degrees and scale 1, the point (1, 0) turns to (0, -1),
// which is clockwise with y up.
AffineTransform Node::getNodeToParentTransform() const {
  float radians = rotation_ * std::numbers::pi_v<float> / 180;
  float c = std::cos(radians), s = std::sin(radians);
  AffineTransform t;
  // Clockwise rotation in a y-up space, after the scale.
  t.a = c * scaleX_;
  t.b = -s * scaleX_;
  t.c = s * scaleY_;
  t.d = c * scaleY_;
  Vec2 anchor = getAnchorPointInPoints();
  // When the anchor is ignored, the position names the unscaled bottom-left corner; adding the
  // anchor offset still keeps scale and rotation turning around the anchor.
  Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
  t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

// Each ancestor's transform is multiplied on the left, so the node's own applies first and the
// root's last. Nothing is cached: the cost grows with the depth.
AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node *p = parent_; p; p = p->parent_)
    t = p->getNodeToParentTransform() * t;
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
  return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
  return getNodeToWorldTransform().apply(local);
}

// Node space starts at the content's bottom-left corner; subtracting the anchor offset moves the
// zero point to the anchor.
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
  return convertToWorldSpace(local + getAnchorPointInPoints());
}

// Covers this node's content rectangle only; children reaching beyond it are not counted.
Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- appearance

void Node::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  updateDisplayedOpacity(inheritedOpacity_);
}

// The parent's value is stored so that setOpacity can recompute later without asking the parent.
// The product is divided as an int and rounded down: 128 under 128 gives 16384 / 255 = 64. The
// displayed value must be set before the loop, because opacityForChildren reads it.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  inheritedOpacity_ = parentOpacity;
  displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
  for (Node *child : children_)
    child->updateDisplayedOpacity(opacityForChildren());
}

void Node::setColor(const Color3B &color) {
  color_ = color;
  updateDisplayedColor(inheritedColor_);
}

void Node::updateDisplayedColor(const Color3B &parentColor) {
  inheritedColor_ = parentColor;
  displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                     static_cast<uint8_t>(color_.g * parentColor.g / 255),
                     static_cast<uint8_t>(color_.b * parentColor.b / 255)};
  for (Node *child : children_)
    child->updateDisplayedColor(colorForChildren());
}

// Recomputing with the stored inherited value pushes the change to the children at once; with
// cascading off they receive 255.
void Node::setCascadeOpacityEnabled(bool cascade) {
  cascadeOpacity_ = cascade;
  updateDisplayedOpacity(inheritedOpacity_);
}

void Node::setCascadeColorEnabled(bool cascade) {
  cascadeColor_ = cascade;
  updateDisplayedColor(inheritedColor_);
}

// --- tree

void Node::addChild(Node *child) {
  addChild(child, child ? child->localZOrder_ : 0);
}

// A null child, the node itself or a child that already has a parent is silently ignored; to move
// a node, remove it from its old parent first.
void Node::addChild(Node *child, int localZOrder) {
  if (!child || child->parent_ || child == this)
    return;
  insertChild(child, localZOrder);
}

void Node::addChild(Node *child, int localZOrder, int tag) {
  if (!child || child->parent_ || child == this)
    return;
  // Set only after the checks, so a refused child keeps its old tag.
  child->tag_ = tag;
  insertChild(child, localZOrder);
}

void Node::addChild(Node *child, int localZOrder, const std::string &name) {
  if (!child || child->parent_ || child == this)
    return;
  child->name_ = name;
  insertChild(child, localZOrder);
}

// Expects a child already checked by addChild. Takes one reference, which detachChild or the
// destructor gives back. The parent link and the displayed opacity and colour are set before
// onEnter, so code run there sees them in place.
void Node::insertChild(Node *child, int localZOrder) {
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival++;
  children_.push_back(child);
  childrenSorted_ = false;
  child->updateDisplayedOpacity(opacityForChildren());
  child->updateDisplayedColor(colorForChildren());
  if (running_)
    child->onEnter();
}

// The index must be valid. The child leaves the list first but keeps its parent pointer through
// onExit and cleanup, so those can still reach the parent. Its appearance then returns to that of
// a node without a parent. The release comes last because it may destroy the child.
void Node::detachChild(std::size_t index, bool cleanup) {
  Node *child = children_[index];
  children_.erase(children_.begin() + index);
  if (child->running_)
    child->onExit();
  if (cleanup)
    child->cleanup();
  child->parent_ = nullptr;
  child->updateDisplayedOpacity(255);
  child->updateDisplayedColor(Color3B::white());
  child->release();
}

void Node::removeChild(Node *child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end())
    detachChild(it - children_.begin(), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node *child = getChildByTag(tag))
    removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string &name, bool cleanup) {
  if (Node *child = getChildByName(name))
    removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  // Taking from the end avoids shifting the rest, and testing for emptiness each time copes with
  // an onExit that changes the list.
  while (!children_.empty())
    detachChild(children_.size() - 1, cleanup);
}

// The parent's reference may be the last one, so the node may be gone when this returns.
void Node::removeFromParent(bool cleanup) {
  if (parent_)
    parent_->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match in list order, which sorting can
// change. Searching for kInvalidTag finds a child whose tag was never set.
Node *Node::getChildByTag(int tag) const {
  for (Node *child : children_)
    if (child->tag_ == tag)
      return child;
  return nullptr;
}

Node *Node::getChildByName(const std::string &name) const {
  for (Node *child : children_)
    if (child->name_ == name)
      return child;
  return nullptr;
}

// Goes through the parent so that the list is marked for sorting. Even an unchanged z moves the
// node after its siblings of the same z, since it gets a new arrival number.
void Node::setLocalZOrder(int z) {
  if (parent_)
    parent_->reorderChild(this, z);
  else
    localZOrder_ = z;
}

void Node::reorderChild(Node *child, int localZOrder) {
  if (!child || child->parent_ != this)
    return;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival++;
  childrenSorted_ = false;
}

void Node::sortAllChildren() {
  if (childrenSorted_)
    return;
  // std::sort does not keep the order of equal elements, so the arrival number decides ties;
  // without it, siblings of equal z could swap places.
  std::sort(children_.begin(), children_.end(), [](const Node *a, const Node *b) {
    return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                              : a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenSorted_ = true;
}

// --- life

void Node::onEnter() {
  running_ = true;
  resume();
  // Copy: an onEnter may add or remove siblings.
  std::vector<Ptr<Node>> children(children_.begin(), children_.end());
  for (auto &child : children)
    if (child->parent_ == this && !child->running_)
      child->onEnter();
}

void Node::onExit() {
  pause();
  // Cleared before the children exit, so a child added during their onExit is not entered.
  running_ = false;
  std::vector<Ptr<Node>> children(children_.begin(), children_.end());
  for (auto &child : children)
    if (child->parent_ == this && child->running_)
      child->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  Director::shared().getEventDispatcher().removeEventListenersForTarget(this);
  for (Node *child : children_)
    child->cleanup();
}

// --- actions

Action *Node::runAction(Action *action) {
  Director::shared().getActionManager().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  Director::shared().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action *action) {
  Director::shared().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
  Director::shared().getActionManager().removeActionByTag(tag, this);
}

Action *Node::getActionByTag(int tag) const {
  return Director::shared().getActionManager().getActionByTag(tag, const_cast<Node *>(this));
}

std::size_t Node::getNumberOfRunningActions() const {
  return Director::shared().getActionManager().getNumberOfRunningActionsInTarget(const_cast<Node *>(this));
}

// --- scheduling

void Node::scheduleUpdate(int priority) {
  Director::shared().getScheduler().scheduleUpdate(
      this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
  Director::shared().getScheduler().unscheduleUpdate(this);
}

void Node::schedule(SchedulerFunc fn, const std::string &key, float interval, unsigned repeat, float delay) {
  Director::shared().getScheduler().schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SchedulerFunc fn, float delay, const std::string &key) {
  // A repeat count of 0 means a single call, made after the delay.
  schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string &key) {
  Director::shared().getScheduler().unschedule(key, this);
}

// Carries the paused state across the removal: a target that was paused is paused again once its
// timers are gone.
void Node::unscheduleAllCallbacks() {
  Scheduler &scheduler = Director::shared().getScheduler();
  bool paused = scheduler.isTargetPaused(this);
  scheduler.unscheduleAllForTarget(this);
  if (paused)
    scheduler.pauseTarget(this);
}

bool Node::isScheduled(const std::string &key) const {
  return Director::shared().getScheduler().isScheduled(key, const_cast<Node *>(this));
}

void Node::pause() {
  Director &director = Director::shared();
  director.getScheduler().pauseTarget(this);
  director.getActionManager().pauseTarget(this);
  director.getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
  Director &director = Director::shared();
  director.getScheduler().resumeTarget(this);
  director.getActionManager().resumeTarget(this);
  director.getEventDispatcher().resumeEventListenersForTarget(this);
}

// --- drawing

void Node::visit(Renderer &renderer, const AffineTransform &parentToWorld) {
  if (!visible_)
    return;
  AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
  sortAllChildren();
  std::size_t i = 0;
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, toWorld);
  draw(renderer, toWorld);
  for (; i < children_.size(); ++i)
    children_[i]->visit(renderer, toWorld);
}

} // namespace tv
