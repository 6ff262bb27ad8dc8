/*
 * Builds a node that takes its size from the director's window when it is constructed.
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace tv {

Scene *Scene::create() {
  return createAutoreleased<Scene>();
}

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::shared().getWinSize());
}

} // namespace tv
