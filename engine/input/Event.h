#pragma once

#include "engine/base/Geometry.h"

namespace tv {

class Node;

// Keys the game listens for. `Back` keeps the value 6 that the game's key
// handlers compare against: it is the phone's back key, and the desktop host
// maps Escape and Backspace to it.
enum class KeyCode {
  None = 0,
  Back = 6,
  Menu,
  Enter,
  Space,
  Left,
  Right,
  Up,
  Down,
};

// One finger on the screen, from touch-down to touch-up. Points are in design
// coordinates (the world space of the running scene, origin bottom left).
class Touch {
public:
  Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

  int getId() const { return id_; }
  const Vec2 &getLocation() const { return location_; }
  const Vec2 &getPreviousLocation() const { return previous_; }
  const Vec2 &getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

private:
  int id_;
  Vec2 location_, previous_, start_;
};

// What a listener is told about the event it receives.
class Event {
public:
  enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };

  explicit Event(Kind kind) : kind_(kind) {}

  Kind getKind() const { return kind_; }
  // No later listener receives this event.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called; null for a fixed-priority listener.
  Node *getCurrentTarget() const { return currentTarget_; }

private:
  friend class EventDispatcher;

  Kind kind_;
  bool stopped_ = false;
  Node *currentTarget_ = nullptr;
};

} // namespace tv
