/*
 * Delivers touches and keys to registered listeners, at once or from a queue emptied once per call
 * of dispatchQueuedEvents(). Each new touch or key gets an ordered snapshot of listeners: negative
 * fixed priorities, then nodes of the running scene from the topmost down, then positive
 * priorities. Listeners that accept a touch's start become its claimers, and its later events go
 * only to them. Handlers may remove listeners or end touches in mid-dispatch, so the loops hold
 * references and check the state again before each call.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace tv {

namespace {

using NodeListeners = std::unordered_map<Node *, std::vector<EventListener *>>;

// Appends the nodes of `node`'s subtree that have listeners, in drawing order.
void collectInDrawingOrder(Node *node, const NodeListeners &withListeners, std::vector<Node *> &out) {
  // The two loops need children in ascending z order, as the first stops at the first z that is
  // not negative. With children at -1, 0 and 3 the result is: child -1, the node itself, child 0,
  // child 3.
  node->sortAllChildren();
  const std::vector<Node *> &children = node->getChildren();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    collectInDrawingOrder(children[i], withListeners, out);
  if (withListeners.count(node))
    out.push_back(node);
  for (; i < children.size(); ++i)
    collectInDrawingOrder(children[i], withListeners, out);
}

// Asked just before each call and not while the snapshot is built, because an earlier handler may
// have paused, disabled or removed the listener.
bool isAskable(const EventListener &listener) {
  return listener.isRegistered() && listener.isEnabled() && !listener.isPaused();
}

} // namespace

// --- registration

void EventDispatcher::addListener(EventListener *listener) {
  listener->registered_ = true;
  // The list holds its own reference. Both public add methods refuse a registered listener, so
  // none appears here twice.
  listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener *listener, Node *node) {
  if (!listener || !node || listener->registered_) {
    log("EventDispatcher: listener not added (null, or registered already)");
    return;
  }
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  // A node that is not running, or was paused earlier, gets its listener paused;
  // resumeEventListenersForTarget() lifts that.
  listener->paused_ = !node->isRunning() || pausedTargets_.count(node);
  addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener *listener, int priority) {
  // Priority 0 is refused because it marks node listeners, whose place comes from the drawing
  // order.
  if (!listener || priority == 0 || listener->registered_) {
    log("EventDispatcher: listener not added (null, priority 0, or registered already)");
    return;
  }
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  listener->paused_ = false;
  addListener(listener);
}

// Cuts the listener off from its node and from touches in progress, but leaves it in listeners_.
// Callers take it out of the list and must hold a reference meanwhile, since a claimer entry could
// be the last one.
void EventDispatcher::unregister(EventListener &listener) {
  listener.registered_ = false;
  listener.node_ = nullptr;
  for (auto &[id, state] : touches_)
    std::erase_if(state.claimers, [&](const auto &claimer) { return claimer.get() == &listener; });
}

void EventDispatcher::removeEventListener(EventListener *listener) {
  if (!listener || !listener->registered_)
    return;
  // Without this reference the listener could be destroyed in the middle of the erase below.
  Ptr<EventListener> keep(listener);
  unregister(*listener);
  std::erase_if(listeners_, [&](const auto &l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node *target, bool recursive) {
  if (!target)
    return;
  // The set holds bare addresses; a mark left behind would pause the listeners of a later node
  // created at the same address.
  pausedTargets_.erase(target);
  // Unregister first: erasing may drop the last reference to a listener.
  std::vector<Ptr<EventListener>> removed;
  for (auto &l : listeners_)
    if (l->node_ == target) {
      removed.push_back(l);
      unregister(*l);
    }
  if (!removed.empty())
    std::erase_if(listeners_, [](const auto &l) { return !l->registered_; });
  if (recursive)
    for (Node *child : target->getChildren())
      removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<Ptr<EventListener>> removed;
  // Emptying the list first means it no longer holds a listener that is already unregistered; the
  // references go when removed leaves scope.
  removed.swap(listeners_);
  for (auto &l : removed)
    unregister(*l);
}

void EventDispatcher::pauseEventListenersForTarget(Node *target, bool recursive) {
  if (!target)
    return;
  // The mark outlives this call, so listeners added to the target later start paused too.
  pausedTargets_.insert(target);
  for (auto &l : listeners_)
    if (l->node_ == target)
      l->paused_ = true;
  if (recursive)
    for (Node *child : target->getChildren())
      pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node *target, bool recursive) {
  if (!target)
    return;
  // Clears the mark as well as the flags, for this target alone unless recursive is set. A
  // listener's enabled flag is separate and stays as it is.
  pausedTargets_.erase(target);
  for (auto &l : listeners_)
    if (l->node_ == target)
      l->paused_ = false;
  if (recursive)
    for (Node *child : target->getChildren())
      resumeEventListenersForTarget(child, true);
}

void EventDispatcher::reset() {
  // Touches are dropped without a cancel, so no handler runs during a reset.
  removeAllEventListeners();
  touches_.clear();
  queue_.clear();
  enabled_ = true;
}

// --- order

std::vector<Ptr<EventListener>> EventDispatcher::orderedListeners(EventListener::Type type) {
  std::vector<EventListener *> before, after;
  NodeListeners byNode;
  for (auto &l : listeners_) {
    if (l->type_ != type)
      continue;
    if (l->node_)
      byNode[l->node_].push_back(l.get());
    else
      (l->fixedPriority_ < 0 ? before : after).push_back(l.get());
  }
  auto byPriority = [](const EventListener *a, const EventListener *b) {
    return a->fixedPriority_ < b->fixedPriority_;
  };
  // A stable sort keeps listeners of equal priority in the order they were registered.
  std::stable_sort(before.begin(), before.end(), byPriority);
  std::stable_sort(after.begin(), after.end(), byPriority);

  std::vector<Ptr<EventListener>> ordered(before.begin(), before.end());
  Scene *scene = Director::shared().getRunningScene();
  if (scene && !byNode.empty()) {
    std::vector<Node *> drawn;
    collectInDrawingOrder(scene, byNode, drawn);
    // Walking the drawing order backwards asks the topmost node first; listeners on one node keep
    // their registration order. With fixed priorities -5 and 2, and node B drawn over node A, the
    // order is -5, B, A, 2. Nodes outside the running scene are not collected, so their listeners
    // get nothing.
    for (auto node = drawn.rbegin(); node != drawn.rend(); ++node)
      for (EventListener *l : byNode[*node])
        ordered.emplace_back(l);
  }
  ordered.insert(ordered.end(), after.begin(), after.end());
  return ordered;
}

// --- touches

bool EventDispatcher::isClaiming(const std::shared_ptr<Touch> &touch,
                                 const EventListenerTouchOneByOne *listener) const {
  // Compares the Touch object as well as the id, because a handler may have ended the touch and
  // started another under the same id.
  auto it = touches_.find(touch->getId());
  if (it == touches_.end() || it->second.touch != touch)
    return false;
  const auto &claimers = it->second.claimers;
  return std::any_of(claimers.begin(), claimers.end(), [&](const auto &c) { return c.get() == listener; });
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 location) {
  // A second start for an id still in use cancels the old touch first, so its claimers can let go
  // before the entry is replaced.
  if (auto old = touches_.find(id); old != touches_.end())
    dispatchTouchCancelled(id, old->second.touch->getLocation());
  auto touch = std::make_shared<Touch>(id, location);
  // Recorded even while dispatching is disabled. Such a touch has no claimers, so enabling the
  // dispatcher halfway through does not deliver the rest of it.
  touches_[id] = {touch, {}};
  if (!enabled_)
    return;

  Event event(Event::Kind::TouchBegan);
  for (auto &l : orderedListeners(EventListener::Type::TouchOneByOne)) {
    auto *listener = static_cast<EventListenerTouchOneByOne *>(l.get());
    if (!isAskable(*listener) || !listener->onTouchBegan)
      continue;
    event.currentTarget_ = listener->node_;
    bool taken;
    {
      // Handlers often remove their own node: keep it until the handler returns.
      Ptr<Node> keep(listener->node_);
      taken = listener->onTouchBegan(touch.get(), &event);
    }
    if (taken) {
      // Looked up again because the handler may have ended the touch or removed its own listener;
      // a claim is stored only if both are still current.
      auto state = touches_.find(id);
      if (listener->registered_ && state != touches_.end() && state->second.touch == touch)
        state->second.claimers.emplace_back(listener);
      // Swallowing keeps the touch from listeners further down the order; those that claimed it
      // earlier still keep their claim.
      if (listener->isSwallowTouches())
        break;
    }
    if (event.isStopped())
      break;
  }
}

void EventDispatcher::deliverToClaimers(Event::Kind kind, const std::shared_ptr<Touch> &touch) {
  // While disabled, ends and cancels are not delivered either, though endTouch() still forgets the
  // touch.
  if (!enabled_)
    return;
  // A copy, since handlers may change the stored list. The touch must still be in the map, which
  // both callers have just checked.
  auto claimers = touches_.at(touch->getId()).claimers;
  Event event(kind);
  for (auto &listener : claimers) {
    if (!isClaiming(touch, listener.get()))
      continue;
    // Set afresh each round, because the previous listener may have had its end turned into a
    // cancel.
    event.kind_ = kind;
    if (!isAskable(*listener)) {
      // Paused or disabled: it misses the moves, and an end could fire a button
      // that is off the stage; a cancel still lets it drop its pressed state.
      if (kind == Event::Kind::TouchMoved)
        continue;
      event.kind_ = Event::Kind::TouchCancelled;
    }
    auto &handler = event.kind_ == Event::Kind::TouchMoved   ? listener->onTouchMoved
                    : event.kind_ == Event::Kind::TouchEnded ? listener->onTouchEnded
                                                             : listener->onTouchCancelled;
    if (handler) {
      event.currentTarget_ = listener->node_;
      Ptr<Node> keep(listener->node_);
      handler(touch.get(), &event);
    }
    if (event.isStopped())
      break;
  }
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 location) {
  auto it = touches_.find(id);
  if (it == touches_.end())
    return;
  // Shared ownership keeps the Touch valid even if a handler ends it and its map entry goes.
  std::shared_ptr<Touch> touch = it->second.touch;
  touch->moveTo(location);
  deliverToClaimers(Event::Kind::TouchMoved, touch);
}

void EventDispatcher::endTouch(Event::Kind kind, int id, Vec2 location) {
  auto it = touches_.find(id);
  if (it == touches_.end())
    return;
  std::shared_ptr<Touch> touch = it->second.touch;
  touch->moveTo(location);
  // The entry stays in the map during delivery, because isClaiming() looks there; erasing it first
  // would silence every claimer.
  deliverToClaimers(kind, touch);
  // A handler may have ended this touch, or started a new one with the same id.
  it = touches_.find(id);
  if (it != touches_.end() && it->second.touch == touch)
    touches_.erase(it);
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 location) {
  endTouch(Event::Kind::TouchEnded, id, location);
}

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 location) {
  endTouch(Event::Kind::TouchCancelled, id, location);
}

// --- keys

void EventDispatcher::dispatchKey(Event::Kind kind, KeyCode key) {
  if (!enabled_)
    return;
  Event event(kind);
  // Keys have no claimers: press and release each build their own order, so a release can reach a
  // listener that never saw the press.
  for (auto &l : orderedListeners(EventListener::Type::Keyboard)) {
    auto *listener = static_cast<EventListenerKeyboard *>(l.get());
    if (!isAskable(*listener))
      continue;
    auto &handler = kind == Event::Kind::KeyPressed ? listener->onKeyPressed : listener->onKeyReleased;
    if (handler) {
      event.currentTarget_ = listener->node_;
      Ptr<Node> keep(listener->node_);
      handler(key, &event);
    }
    if (event.isStopped())
      break;
  }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
  dispatchKey(Event::Kind::KeyPressed, key);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
  dispatchKey(Event::Kind::KeyReleased, key);
}

// --- the queue

void EventDispatcher::queueTouchBegan(int id, Vec2 location) {
  queue_.push_back({Event::Kind::TouchBegan, id, location, KeyCode::None});
}

void EventDispatcher::queueTouchMoved(int id, Vec2 location) {
  queue_.push_back({Event::Kind::TouchMoved, id, location, KeyCode::None});
}

void EventDispatcher::queueTouchEnded(int id, Vec2 location) {
  queue_.push_back({Event::Kind::TouchEnded, id, location, KeyCode::None});
}

void EventDispatcher::queueTouchCancelled(int id, Vec2 location) {
  queue_.push_back({Event::Kind::TouchCancelled, id, location, KeyCode::None});
}

void EventDispatcher::queueKeyPressed(KeyCode key) {
  queue_.push_back({Event::Kind::KeyPressed, 0, {}, key});
}

void EventDispatcher::queueKeyReleased(KeyCode key) {
  queue_.push_back({Event::Kind::KeyReleased, 0, {}, key});
}

void EventDispatcher::dispatchQueuedEvents() {
  std::vector<QueuedEvent> events;
  // Events queued by a handler land in the emptied queue and wait for the next call, so the loop
  // stays valid and always ends.
  events.swap(queue_);
  for (const QueuedEvent &e : events) {
    // Touch cases read id and location, key cases only key; the other fields are fillers.
    switch (e.kind) {
    case Event::Kind::TouchBegan:
      dispatchTouchBegan(e.id, e.location);
      break;
    case Event::Kind::TouchMoved:
      dispatchTouchMoved(e.id, e.location);
      break;
    case Event::Kind::TouchEnded:
      dispatchTouchEnded(e.id, e.location);
      break;
    case Event::Kind::TouchCancelled:
      dispatchTouchCancelled(e.id, e.location);
      break;
    case Event::Kind::KeyPressed:
      dispatchKeyPressed(e.key);
      break;
    case Event::Kind::KeyReleased:
      dispatchKeyReleased(e.key);
      break;
    }
  }
}

} // namespace tv
