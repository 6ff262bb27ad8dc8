#pragma once

namespace tv {

class Node;

// Delivers touches and keys to listeners. (Being completed: listeners, priorities,
// swallowing and the input queue.)
class EventDispatcher {
public:
  void removeEventListenersForTarget(Node *target);
  void pauseEventListenersForTarget(Node *target);
  void resumeEventListenersForTarget(Node *target);
  // Delivers the input queued since the last frame.
  void dispatchQueuedEvents();
};

} // namespace tv
