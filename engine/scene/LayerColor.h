#pragma once

#include "engine/scene/Layer.h"

namespace tv {

// A layer filled with one colour. The colour and alpha are the node's colour and
// opacity, so tints and fades act on it like on any node; they are its fill's alone and
// never dim or tint what it holds (a half-dark overlay keeps its frame and text whole).
class LayerColor : public Layer {
public:
  // The size of the window.
  static LayerColor *create(const Color4B &color);
  static LayerColor *create(const Color4B &color, float width, float height);
  explicit LayerColor(const Color4B &color);

  Color4B getColor4B() const;

  void draw(Renderer &renderer, const AffineTransform &nodeToWorld) override;

protected:
  uint8_t opacityForChildren() const override { return isCascadeOpacityEnabled() ? inheritedOpacity() : 255; }
  Color3B colorForChildren() const override {
    return isCascadeColorEnabled() ? inheritedColor() : Color3B::white();
  }
};

} // namespace tv
