#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"

namespace tv {

// A set of handlers registered with the EventDispatcher, bound either to a node
// (asked in the node's drawing order) or to a fixed priority.
class EventListener : public Ref {
public:
  enum class Type { TouchOneByOne, Keyboard };

  Type getType() const { return type_; }
  // A disabled listener stays registered but receives nothing.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Set by the dispatcher while the bound node is paused or off the running scene.
  bool isPaused() const { return paused_; }
  bool isRegistered() const { return registered_; }
  // The node it is bound to, or null for a fixed-priority listener.
  Node *getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }

protected:
  explicit EventListener(Type type) : type_(type) {}

private:
  friend class EventDispatcher;

  Type type_;
  bool enabled_ = true;
  bool paused_ = false;
  bool registered_ = false;
  Node *node_ = nullptr;
  int fixedPriority_ = 0;
};

// Touches one at a time. A listener whose onTouchBegan returns true claims the
// touch and receives its moves and its end or cancel; when it swallows, no
// listener after it is asked for that touch.
class EventListenerTouchOneByOne : public EventListener {
public:
  static EventListenerTouchOneByOne *create();
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch *, Event *)> onTouchBegan;
  std::function<void(Touch *, Event *)> onTouchMoved;
  std::function<void(Touch *, Event *)> onTouchEnded;
  std::function<void(Touch *, Event *)> onTouchCancelled;

private:
  bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
  static EventListenerKeyboard *create();
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}

  std::function<void(KeyCode, Event *)> onKeyPressed;
  std::function<void(KeyCode, Event *)> onKeyReleased;
};

} // namespace tv
