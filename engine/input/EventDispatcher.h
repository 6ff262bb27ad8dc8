#pragma once

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/base/Ptr.h"
#include "engine/input/EventListener.h"

namespace tv {

class Node;

// Delivers touches and keys to listeners.
//
// Order in which listeners are asked:
//   1. fixed priorities below 0, lowest first;
//   2. listeners bound to nodes of the running scene, the node drawn on top
//      first (the reverse of the drawing order); several listeners of one node
//      in the order they were added;
//   3. fixed priorities above 0, lowest first.
// Equal fixed priorities go in the order they were added. A listener is skipped
// while it is disabled, paused (its node is paused or not running) or bound to
// a node outside the running scene. Visibility plays no part: a hidden node's
// listener is still asked (hit tests are the handler's business).
//
// A claimer that is paused or disabled during its touch misses the moves, and
// gets a cancel instead of the end if the touch ends meanwhile.
//
// Handlers may add and remove listeners, their own included, and remove nodes:
// a listener added during an event is first asked for the next one, a removed
// one receives nothing more, even for a touch it had claimed.
class EventDispatcher {
public:
  // Scene-graph priority: the listener follows `node` (paused with it, dropped
  // when the node is cleaned up or destroyed). The dispatcher holds a reference
  // to the listener; a listener can be registered once.
  void addEventListenerWithSceneGraphPriority(EventListener *listener, Node *node);
  // `priority` must not be 0 (that rank belongs to the scene graph).
  void addEventListenerWithFixedPriority(EventListener *listener, int priority);
  void removeEventListener(EventListener *listener);
  void removeEventListenersForTarget(Node *target, bool recursive = false);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node *target, bool recursive = false);
  void resumeEventListenersForTarget(Node *target, bool recursive = false);

  // A disabled dispatcher delivers nothing; touches are still tracked.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // The hosts' input queue, in design coordinates; delivered in order by
  // dispatchQueuedEvents at the start of the next frame.
  void queueTouchBegan(int id, Vec2 location);
  void queueTouchMoved(int id, Vec2 location);
  void queueTouchEnded(int id, Vec2 location);
  void queueTouchCancelled(int id, Vec2 location);
  void queueKeyPressed(KeyCode key);
  void queueKeyReleased(KeyCode key);
  bool hasQueuedEvents() const { return !queue_.empty(); }
  // Delivers the input queued so far; input queued meanwhile waits for the next call.
  void dispatchQueuedEvents();

  // Immediate delivery. A touch-down with the id of a touch still down cancels
  // that touch first; moves and ends of unknown ids are ignored.
  void dispatchTouchBegan(int id, Vec2 location);
  void dispatchTouchMoved(int id, Vec2 location);
  void dispatchTouchEnded(int id, Vec2 location);
  void dispatchTouchCancelled(int id, Vec2 location);
  void dispatchKeyPressed(KeyCode key);
  void dispatchKeyReleased(KeyCode key);

  // Back to a fresh dispatcher: no listeners, no touches, nothing queued, enabled.
  void reset();

private:
  struct QueuedEvent {
    Event::Kind kind;
    int id;
    Vec2 location;
    KeyCode key;
  };
  struct TouchState {
    std::shared_ptr<Touch> touch;
    std::vector<Ptr<EventListenerTouchOneByOne>> claimers;
  };

  void addListener(EventListener *listener);
  void unregister(EventListener &listener);
  std::vector<Ptr<EventListener>> orderedListeners(EventListener::Type type);
  bool isClaiming(const std::shared_ptr<Touch> &touch, const EventListenerTouchOneByOne *listener) const;
  void deliverToClaimers(Event::Kind kind, const std::shared_ptr<Touch> &touch);
  void endTouch(Event::Kind kind, int id, Vec2 location);
  void dispatchKey(Event::Kind kind, KeyCode key);

  std::vector<Ptr<EventListener>> listeners_; // in order of registration
  std::unordered_set<Node *> pausedTargets_;
  std::map<int, TouchState> touches_;
  std::vector<QueuedEvent> queue_;
  bool enabled_ = true;
};

} // namespace tv
