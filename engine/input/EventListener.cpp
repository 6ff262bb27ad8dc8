/*
 * Makes the two concrete listener kinds through createAutoreleased, with no handler set yet.
 */
#include "engine/input/EventListener.h"

namespace tv {

EventListenerTouchOneByOne *EventListenerTouchOneByOne::create() {
  return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard *EventListenerKeyboard::create() {
  return createAutoreleased<EventListenerKeyboard>();
}

} // namespace tv
