#pragma once

#include "engine/base/Ptr.h"
#include "engine/scene/Node.h"

namespace tv {

// Shows its children only where its stencil is. The stencil is not a child: it
// is placed in the clipping node's space as if it were one, and it enters and
// leaves the running scene with the clipping node. Without a stencil nothing is clipped.
class ClippingNode : public Node {
public:
  static ClippingNode *create();
  static ClippingNode *create(Node *stencil);

  void setStencil(Node *stencil);
  Node *getStencil() const { return stencil_.get(); }

  // The stencil's bounding rectangle in the space that `nodeToWorld` maps this
  // node to: the shapes of a DrawNode stencil, the content of any other node.
  // A renderer that clips to rectangles clips to it. Rect() without a stencil.
  Rect getStencilRect(const AffineTransform &nodeToWorld) const;
  // The same in world space.
  Rect getStencilWorldRect() const { return getStencilRect(getNodeToWorldTransform()); }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  // Clips the subtree to the stencil's rectangle.
  void visit(Renderer &renderer, const AffineTransform &parentToWorld) override;

private:
  Ptr<Node> stencil_;
};

} // namespace tv
