#pragma once

#include "engine/scene/Layer.h"

namespace tv {

// A layer filled with one colour. The colour and alpha are the node's colour and
// opacity, so tints and fades act on it like on any node.
class LayerColor : public Layer {
public:
  // The size of the window.
  static LayerColor *create(const Color4B &color);
  static LayerColor *create(const Color4B &color, float width, float height);
  explicit LayerColor(const Color4B &color);

  Color4B getColor4B() const;

  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;
};

} // namespace tv
