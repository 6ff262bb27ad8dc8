/*
 * Gives a new layer the window size the director reports at construction, with a centred anchor.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"

namespace tv {

Layer *Layer::create() {
  return createAutoreleased<Layer>();
}

Layer::Layer() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::shared().getWinSize());
}

} // namespace tv
