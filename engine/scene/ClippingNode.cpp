/*
 * Clips a subtree by bracketing its visit with a push and a pop of the stencil's rectangle. The
 * stencil is held outside the child list, so enter, exit and cleanup are passed on to it by hand.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"
#include "engine/scene/DrawNode.h"

namespace tv {

ClippingNode *ClippingNode::create() {
  return createAutoreleased<ClippingNode>();
}

ClippingNode *ClippingNode::create(Node *stencil) {
  ClippingNode *node = create();
  node->setStencil(stencil);
  return node;
}

void ClippingNode::setStencil(Node *stencil) {
  if (stencil == stencil_.get())
    return;
  // The old stencil has to exit before the assignment, which may drop its last reference.
  if (stencil_ && stencil_->isRunning())
    stencil_->onExit();
  stencil_ = stencil;
  if (stencil_ && isRunning() && !stencil_->isRunning())
    stencil_->onEnter();
}

Rect ClippingNode::getStencilRect(const AffineTransform &nodeToWorld) const {
  if (!stencil_)
    return {};
  auto *shapes = dynamic_cast<const DrawNode *>(stencil_.get());
  Size content = stencil_->getContentSize();
  Rect local = shapes ? shapes->getShapeBounds() : Rect(0, 0, content.width, content.height);
  // The stencil's own transform is applied first, then this node's, as for a child.
  return (nodeToWorld * stencil_->getNodeToParentTransform()).apply(local);
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_ && !stencil_->isRunning())
    stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_ && stencil_->isRunning())
    stencil_->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (stencil_)
    stencil_->cleanup();
  Node::cleanup();
}

void ClippingNode::visit(Renderer &renderer, const AffineTransform &parentToWorld) {
  if (!stencil_ || !isVisible()) {
    Node::visit(renderer, parentToWorld);
    return;
  }
  renderer.pushClipRect(getStencilRect(parentToWorld * getNodeToParentTransform()));
  Node::visit(renderer, parentToWorld);
  // Each push needs this pop, or nodes visited later would be clipped too.
  renderer.popClipRect();
}

} // namespace tv
