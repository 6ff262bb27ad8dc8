/*
 * Copies the shared director's viewport, content scale and frame height, so later director changes
 * need another call.
 */
#include "engine/render/ViewMapping.h"

#include "engine/director/Director.h"

namespace tv {

ViewMapping ViewMapping::fromDirector() {
  const Director &director = Director::shared();
  return {director.getViewport(), director.getContentScale(), director.getFrameSize().height};
}

} // namespace tv
