#include "engine/input/EventDispatcher.h"

namespace tv {

void EventDispatcher::removeEventListenersForTarget(Node *) {}
void EventDispatcher::pauseEventListenersForTarget(Node *) {}
void EventDispatcher::resumeEventListenersForTarget(Node *) {}
void EventDispatcher::dispatchQueuedEvents() {}

} // namespace tv
