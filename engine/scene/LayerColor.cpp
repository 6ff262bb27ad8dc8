/*
 * Fills the layer's content rectangle with the node's displayed colour. The constructor splits the
 * given colour into node colour and opacity, and getColor4B joins them again.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"

namespace tv {

LayerColor *LayerColor::create(const Color4B &color) {
  return createAutoreleased<LayerColor>(color);
}

LayerColor *LayerColor::create(const Color4B &color, float width, float height) {
  LayerColor *layer = create(color);
  // Replaces the window size set by the Layer constructor.
  layer->setContentSize({width, height});
  return layer;
}

LayerColor::LayerColor(const Color4B &color) {
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
}

Color4B LayerColor::getColor4B() const {
  const Color3B &c = getColor();
  return {c.r, c.g, c.b, getOpacity()};
}

void LayerColor::draw(Renderer &renderer, const AffineTransform &nodeToWorld) {
  Size size = getContentSize();
  // Read at each draw, so a resized layer fills its new size.
  Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
  renderer.drawSolidPolygon(corners, 4, nodeToWorld, Renderer::displayedColor(*this));
}

} // namespace tv
