/*
 * Checks the scene graph's basic node: child order, coordinate conversion, opacity and colour
 * passed down the tree, lookup, timers, enter and exit calls, and ownership. Tests that need a
 * running scene hang their nodes under the fixture's `scene` and move time on with step() or
 * frame(); the others work on a detached tree. Nodes come from create() autoreleased, so a test
 * that takes one out of its parent and goes on using it across frames has to retain it meanwhile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineTest.h"

namespace tv {
namespace {

using test::EngineTest;

// Rotation and scaling go through floats, so world positions are compared within a thousandth of a
// unit.
void expectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

Node *sized(float w, float h) {
  Node *n = Node::create();
  n->setContentSize({w, h});
  return n;
}

class NodeTest : public EngineTest {};

TEST_F(NodeTest, ChildrenSortByZOrderThenOrderOfArrival) {
  Node *parent = Node::create();
  // Pairs of z-order and tag. By z the groups are 13, then 11 and 14, then 10 and 12, and within a
  // group the earlier arrival stays in front.
  std::vector<std::pair<int, int>> adds = {{1, 10}, {0, 11}, {1, 12}, {-1, 13}, {0, 14}};
  for (auto [z, tag] : adds)
    parent->addChild(Node::create(), z, tag);
  parent->sortAllChildren();
  std::vector<int> tags;
  for (Node *child : parent->getChildren())
    tags.push_back(child->getTag());
  EXPECT_EQ(tags, (std::vector<int>{13, 11, 14, 10, 12}));

  // Reordering counts as a new arrival among its equals.
  parent->reorderChild(parent->getChildByTag(11), 0);
  // Tag 11 keeps z 0 but now stands behind 14, which had arrived after it.
  parent->sortAllChildren();
  tags.clear();
  for (Node *child : parent->getChildren())
    tags.push_back(child->getTag());
  EXPECT_EQ(tags, (std::vector<int>{13, 14, 11, 10, 12}));
}

struct TransformCase {
  // GoogleTest finds this friend by argument lookup and prints the case's name instead of its raw
  // bytes.
  friend void PrintTo(const TransformCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  Vec2 anchor;
  float scaleX, scaleY, rotation;
  Vec2 local, expectedWorld;
};

class NodeTransforms : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

// Both directions are checked with the same pair of points, so the inverse has to undo anchor,
// scale and rotation as well as the parent's transform.
TEST_P(NodeTransforms, NodeToWorldAndBack) {
  const TransformCase &c = GetParam();
  // A parent at (100, 50) scaled by 2 holds a 40 × 20 child at (10, 10).
  Node *parent = sized(200, 200);
  parent->setPosition(100, 50);
  parent->setScale(2);
  Node *child = sized(40, 20);
  child->setAnchorPoint(c.anchor);
  child->setScale(c.scaleX, c.scaleY);
  child->setRotation(c.rotation);
  child->setPosition(10, 10);
  parent->addChild(child);
  scene->addChild(parent);

  expectNear(child->convertToWorldSpace(c.local), c.expectedWorld);
  expectNear(child->convertToNodeSpace(c.expectedWorld), c.local);
}

// Take "scaled": local (40, 20) is (20, 10) from the anchor, scaled (40, 30), plus the position
// (50, 40), so world is (100, 50) + (100, 80) = (200, 130). "rotated_and_mirrored" fixes the
// order: scaling turns (10, 0) into (-10, 0), then the clockwise turn makes it (0, 10), which ends
// at (120, 90). Turning first would end at (120, 50).
INSTANTIATE_TEST_SUITE_P(Cases, NodeTransforms,
                         ::testing::Values(
                             // world = (100, 50) + 2 × (child position + transformed offset from the anchor)
                             TransformCase{"bottom_left_anchor", {0, 0}, 1, 1, 0, {5, 5}, {130, 80}},
                             TransformCase{"centre_anchor", {0.5f, 0.5f}, 1, 1, 0, {20, 10}, {120, 70}},
                             TransformCase{"scaled", {0.5f, 0.5f}, 2, 3, 0, {40, 20}, {200, 130}},
                             TransformCase{"mirrored_x", {0.5f, 0.5f}, -1, 1, 0, {40, 10}, {80, 70}},
                             TransformCase{"mirrored_y", {0, 0}, 1, -1, 0, {0, 10}, {120, 50}},
                             // Clockwise: the +x axis turns to −y.
                             TransformCase{"rotated_90_clockwise", {0, 0}, 1, 1, 90, {10, 0}, {120, 50}},
                             TransformCase{"rotated_and_mirrored", {0, 0}, -1, 1, 90, {10, 0}, {120, 90}}),
                         tv::test::CaseName());

TEST_F(NodeTest, ARNodeSpaceIsRelativeToTheAnchor) {
  Node *n = sized(40, 20);
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(100, 100);
  scene->addChild(n);
  // World (100, 100) is where the anchor sits. Measured from the bottom-left corner the same point
  // would be (20, 10).
  expectNear(n->convertToNodeSpaceAR({100, 100}), {0, 0});
  expectNear(n->convertToWorldSpaceAR({10, 0}), {110, 100});
}

TEST_F(NodeTest, LayersArePlacedByTheirBottomLeftCorner) {
  Layer *layer = Layer::create();
  layer->setPosition(10, 20);
  scene->addChild(layer);
  // The layer's own origin lands exactly on its position: no share of its size is taken off for an
  // anchor.
  expectNear(layer->convertToWorldSpace({0, 0}), {10, 20});
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
  Node *n = sized(40, 20);
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(100, 100);
  // The anchor is the centre, so the left edge is 100 - 40 / 2 = 80 and the bottom 100 - 20 / 2 =
  // 90.
  EXPECT_EQ(n->getBoundingBox(), Rect(80, 90, 40, 20));
  // A negative scale must still give a box with a positive width: 40 × 2 = 80, from 60 to 140.
  n->setScale(-2, 1);
  Rect mirrored = n->getBoundingBox();
  EXPECT_NEAR(mirrored.minX(), 60, 1e-3);
  EXPECT_NEAR(mirrored.size.width, 80, 1e-3);
  // Scale goes back to 1 first, so the turn alone swaps width and height.
  n->setScale(1);
  n->setRotation(90);
  Rect turned = n->getBoundingBox();
  EXPECT_NEAR(turned.size.width, 20, 1e-3);
  EXPECT_NEAR(turned.size.height, 40, 1e-3);
  EXPECT_NEAR(turned.midX(), 100, 1e-3);
}

// A parent's opacity and colour reach its children only where it cascades them, and a
// colour layer's own fill never does, even then.
TEST_F(NodeTest, OpacityAndColourPassDownOnlyWhereTheParentCascades) {
  // Opacities multiply as a × b / 255, so 128 under 128 shows as 64, and 128 under that as 32. A
  // cascading colour layer hands on the grandparent's 128 without its own: a child at 128 shows 64
  // and one at 255 shows 128. Colours multiply by channel, (128, 255, 255) × (255, 0, 128) giving
  // (128, 0, 128).
  struct Case {
    const char *parent;
    bool cascade;
    uint8_t childOpacity; // of a child at 128 under a parent at 128 inside a grandparent at 128
    Color3B childColour;  // of a child (128, 255, 255) under a parent (255, 0, 128)
    uint8_t lateOpacity;  // of a child at 255 added later
  } cases[] = {
      {"node", false, 128, {128, 255, 255}, 255},
      {"node", true, 32, {128, 0, 128}, 64},
      {"colour layer", false, 128, {128, 255, 255}, 255},
      {"colour layer", true, 64, {128, 255, 255}, 128},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.parent) + (c.cascade ? " cascading" : ""));
    Node *grandparent = Node::create();
    grandparent->setCascadeOpacityEnabled(true);
    grandparent->setOpacity(128);
    Node *parent = std::string(c.parent) == "node" ? Node::create() : LayerColor::create({0, 0, 0, 255});
    parent->setCascadeOpacityEnabled(c.cascade);
    parent->setCascadeColorEnabled(c.cascade);
    grandparent->addChild(parent);
    Node *child = Node::create();
    child->setOpacity(128);
    parent->addChild(child);
    // Set after the child was added, so the change has to travel down to a child already in place.
    parent->setOpacity(128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 64);
    // Cascading alters just the displayed value; what the child was given stays as it was.
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), c.childOpacity);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), c.childColour);
    Node *late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), c.lateOpacity);
    parent->removeChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 255); // on its own again
  }
}

// No opacity is set after the switch is thrown, so the switch itself has to recompute what the
// children show, in both directions.
TEST_F(NodeTest, TurningCascadeOnOrOffRepaintsTheChildren) {
  Node *parent = Node::create();
  Node *child = Node::create();
  parent->addChild(child);
  parent->setOpacity(100);
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  parent->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 100);
  parent->setCascadeOpacityEnabled(false);
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, LookupByTagAndName) {
  Node *parent = Node::create();
  parent->addChild(Node::create(), 0, 7);
  parent->addChild(Node::create(), 0, std::string("gem"));
  EXPECT_NE(parent->getChildByTag(7), nullptr);
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_NE(parent->getChildByName("gem"), nullptr);
  parent->removeChildByTag(7);
  parent->removeChildByName("gem");
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsTimersForGood) {
  Node *n = Node::create();
  int runs = 0;
  n->schedule([&](float) { ++runs; }, "tick", 0);
  scene->addChild(n);
  step(0.05f);
  int before = runs;
  EXPECT_GT(before, 0);
  // Removal gives up the parent's reference, so the test's own keeps `n` alive until the scene
  // holds it again.
  n->retain();
  n->removeFromParent(true);
  // Back in the scene the node runs again, yet "tick" stays away: cleanup erased it rather than
  // pausing it.
  scene->addChild(n);
  n->release();
  step(0.1f);
  EXPECT_EQ(runs, before);
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
  Node *n = Node::create();
  int runs = 0;
  n->schedule([&](float) { ++runs; }, "tick", 0);
  scene->addChild(n);
  step(0.05f);
  int before = runs;
  n->retain();
  n->removeFromParent(false);
  step(0.1f);
  // The timer stands still while the node is out, but it is kept, and entering the scene again is
  // enough to wake it.
  EXPECT_EQ(runs, before);
  scene->addChild(n);
  n->release();
  step(0.05f);
  EXPECT_GT(runs, before);
}

TEST_F(NodeTest, NodesOutsideTheRunningSceneDoNotTick) {
  Node *n = Node::create();
  int runs = 0;
  n->schedule([&](float) { ++runs; }, "tick", 0);
  n->retain();
  step(0.1f);
  EXPECT_EQ(runs, 0);
  scene->addChild(n);
  n->release();
  // One frame brings exactly one run: the time spent outside is not made up for.
  frame();
  EXPECT_EQ(runs, 1);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
  struct Probe : Node {
    std::string *log;
    char id;
    Probe(std::string *l, char c) : log(l), id(c) {}
    // The sign is written before the base call, and Node::onEnter is what reaches the children.
    // That gives +a+b; logging after the call would give +b+a. onExit works the same way.
    void onEnter() override {
      *log += std::string("+") + id;
      Node::onEnter();
    }
    void onExit() override {
      *log += std::string("-") + id;
      Node::onExit();
    }
  };
  std::string log;
  auto *a = createAutoreleased<Probe>(&log, 'a');
  a->addChild(createAutoreleased<Probe>(&log, 'b'));
  scene->addChild(a);
  a->removeFromParent();
  EXPECT_EQ(log, "+a+b-a-b");
}

TEST_F(NodeTest, ParentKeepsChildAliveAndRemovalReleasesIt) {
  struct Mortal : Node {
    bool *dead;
    explicit Mortal(bool *d) : dead(d) {}
    // The flag outlives the node, so the test can see the destruction without touching freed
    // memory.
    ~Mortal() override { *dead = true; }
  };
  bool dead = false;
  auto *child = createAutoreleased<Mortal>(&dead);
  scene->addChild(child);
  frame(); // drains the pool: the parent holds the only reference
  EXPECT_FALSE(dead);
  EXPECT_EQ(child->referenceCount(), 1u);
  scene->removeChild(child);
  // Removal dropped the last reference and destroyed the node at once, so `child` must not be used
  // from here on.
  EXPECT_TRUE(dead);
}

TEST_F(NodeTest, AddingANodeThatHasAParentDoesNothing) {
  Node *a = Node::create(), *b = Node::create(), *child = Node::create();
  a->addChild(child);
  // The second add is refused rather than moving the child: it has to leave its old parent first.
  b->addChild(child);
  EXPECT_EQ(child->getParent(), a);
  EXPECT_EQ(b->getChildrenCount(), 0u);
}

} // namespace
} // namespace tv
