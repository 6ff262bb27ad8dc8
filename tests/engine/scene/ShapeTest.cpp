/*
 * Checks the shapes a DrawNode stores and the rectangle a ClippingNode derives from its stencil.
 * The stencil is held apart from the children, so the tests also follow its world transform and
 * its running state through the clipping node.
 */
#include "SceneTestSupport.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"

namespace tv::test {
namespace {

class ShapeTest : public SceneTest {};

TEST_F(ShapeTest, DrawNodeKeepsItsShapesUntilCleared) {
  DrawNode *shapes = DrawNode::create();
  Vec2 window[4] = {{0, 0}, {200, 0}, {200, 80}, {0, 80}};
  Color4F white{1, 1, 1, 1}, red{1, 0, 0, 0.5f};
  shapes->drawPolygon(window, 4, white, 1, white);
  shapes->drawSolidRect({-10, 5}, {30, 90}, red);
  shapes->drawPolygon(window, 2, white, 1, white); // not a polygon: ignored

  ASSERT_EQ(shapes->getPolygons().size(), 2u);
  const DrawNode::Polygon &first = shapes->getPolygons()[0];
  EXPECT_EQ(first.points, std::vector<Vec2>(window, window + 4));
  EXPECT_EQ(first.fill, white);
  EXPECT_EQ(first.borderWidth, 1);
  EXPECT_EQ(first.border, white);
  const DrawNode::Polygon &rect = shapes->getPolygons()[1];
  EXPECT_EQ(rect.points, (std::vector<Vec2>{{-10, 5}, {30, 5}, {30, 90}, {-10, 90}}));
  EXPECT_EQ(rect.fill, red);
  EXPECT_EQ(rect.borderWidth, 0);
  // The union of both shapes: x from -10 to 200 and y from 0 to 90. The first polygon's border of
  // 1 does not widen it.
  expectRect(shapes->getShapeBounds(), Rect(-10, 0, 210, 90));

  shapes->clear();
  EXPECT_TRUE(shapes->getPolygons().empty());
  EXPECT_EQ(shapes->getShapeBounds(), Rect());
}

TEST_F(ShapeTest, ClippingWindowIsTheStencilsRectangleInWorldSpace) {
  // A 200 × 80 window at (100, 50) inside a panel at (10, 20) scaled 2, as the
  // description pages build it.
  Node *panel = Node::create();
  panel->setPosition(10, 20);
  panel->setScale(2);
  scene->addChild(panel);
  ClippingNode *clip = ClippingNode::create();
  clip->setContentSize({200, 80});
  // With the anchor at the corner, the position is the window's lower left corner.
  clip->setAnchorPoint({0, 0});
  clip->setPosition(100, 50);
  panel->addChild(clip, 3, 201);
  EXPECT_EQ(clip->getStencilWorldRect(), Rect());

  DrawNode *stencil = DrawNode::create();
  Vec2 window[4] = {{0, 0}, {200, 0}, {200, 80}, {0, 80}};
  stencil->drawPolygon(window, 4, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  clip->setStencil(stencil);
  EXPECT_EQ(clip->getStencil(), stencil);
  // Position and size both pass through the panel: 10 + 2 × 100 = 210, 20 + 2 × 50 = 120, and 200
  // × 80 doubles to 400 × 160.
  expectRect(clip->getStencilWorldRect(), Rect(210, 120, 400, 160));
  expectRect(clip->getStencilRect(AffineTransform{}), Rect(0, 0, 200, 80));

  // Any other node clips to its content.
  Node *plain = Node::create();
  plain->setContentSize({50, 40});
  plain->setPosition(10, 10);
  clip->setStencil(plain);
  // The stencil's own position counts inside the clipping node: 10 + 2 × (100 + 10) = 230 and 20 +
  // 2 × (50 + 10) = 140.
  expectRect(clip->getStencilWorldRect(), Rect(230, 140, 100, 80));
}

TEST_F(ShapeTest, StencilEntersAndLeavesWithTheClippingNode) {
  DrawNode *stencil = DrawNode::create();
  ClippingNode *clip = ClippingNode::create(stencil);
  EXPECT_FALSE(stencil->isRunning());
  scene->addChild(clip);
  EXPECT_TRUE(stencil->isRunning());

  DrawNode *other = DrawNode::create();
  // Swapping stencils on a running node must stop the old one and start the new one at once,
  // without waiting for the node to enter again.
  clip->setStencil(other);
  EXPECT_FALSE(stencil->isRunning());
  EXPECT_TRUE(other->isRunning());

  clip->removeFromParent();
  EXPECT_FALSE(other->isRunning());
}

} // namespace
} // namespace tv::test
