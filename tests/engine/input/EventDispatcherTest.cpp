/*
 * Checks who is asked about a touch or a key, in which order, and who hears the rest of it. The
 * tests register listeners built by recorder() or by hand, feed input to the dispatcher directly
 * or through its queue, and compare `calls`, the log the handlers write, with the exact sequence
 * expected. A listener claims a touch by returning true from onTouchBegan, and only claimers get
 * its moves and its end or cancel. The dispatcher belongs to the shared Director and outlives a
 * test, so TearDown resets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineTest.h"

namespace tv {
namespace {

using Names = std::vector<std::string>;

// A renumbered enum stops the build here, where a comparison with the bare number would still
// compile and just stop matching.
static_assert(static_cast<int>(KeyCode::Back) == 6, "the game's key handlers compare the back key with 6");

class EventDispatcherTest : public test::EngineTest {
protected:
  // The handlers capture this fixture and locals of the test, so no listener may stay registered
  // once the test is over.
  void TearDown() override {
    dispatcher().reset();
    EngineTest::TearDown();
  }

public: // the helpers are shared with the table builders below
  static EventDispatcher &dispatcher() { return Director::shared().getEventDispatcher(); }

  // The returned pointer carries no reference of its own: the parent keeps the node. A test that
  // takes the node out of the tree and still needs it must hold it in a Ptr.
  Node *child(Node *parent, int z = 0) {
    Node *node = Node::create();
    parent->addChild(node, z);
    return node;
  }

  // A listener that writes "name:began" etc. to `calls`, taking touch-downs when `take` is set.
  EventListenerTouchOneByOne *recorder(const std::string &name, bool take = false, bool swallow = false) {
    auto *l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // `name` and `take` are copied because the handler runs after this call has returned. `this`
    // is shared, so all recorders write to one log and their order can be compared.
    l->onTouchBegan = [this, name, take](Touch *, Event *) {
      calls.push_back(name + ":began");
      return take;
    };
    l->onTouchMoved = [this, name](Touch *, Event *) { calls.push_back(name + ":moved"); };
    l->onTouchEnded = [this, name](Touch *, Event *) { calls.push_back(name + ":ended"); };
    l->onTouchCancelled = [this, name](Touch *, Event *) { calls.push_back(name + ":cancelled"); };
    return l;
  }

  // The caller gets no pointer back; a test that has to change, remove or inspect the listener
  // calls recorder() and registers the result itself.
  void listen(Node *node, const std::string &name, bool take = false, bool swallow = false) {
    dispatcher().addEventListenerWithSceneGraphPriority(recorder(name, take, swallow), node);
  }

  // The touch is finished when this returns, so the same id can be used for the next tap without
  // cancelling anything.
  void tap(int id = 1) {
    dispatcher().dispatchTouchBegan(id, {10, 10});
    dispatcher().dispatchTouchEnded(id, {10, 10});
  }

  Names calls;
};

// --- the order of the scene graph

struct OrderCase {
  // GoogleTest finds this friend by argument-dependent lookup and prints the case through it;
  // without it a failure would show the raw bytes of the struct.
  friend void PrintTo(const OrderCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  // Builds a tree under the scene and registers its listeners.
  std::function<void(EventDispatcherTest &, Node *scene)> build;
  Names expected;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class SceneGraphOrderTest : public EventDispatcherTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SceneGraphOrderTest, TopmostDrawnIsAskedFirst) {
  GetParam().build(*this, scene);
  // No listener here takes or swallows the touch, so a single touch-down runs through the whole
  // list and `calls` shows the full order.
  dispatcher().dispatchTouchBegan(1, {5, 5});
  Names expected;
  for (const auto &n : GetParam().expected)
    expected.push_back(n + ":began");
  EXPECT_EQ(calls, expected);
}

// The expected order is the drawing order reversed. A parent is drawn after its children of
// negative z and before its other children, and siblings of equal z are drawn in order of arrival.
INSTANTIATE_TEST_SUITE_P(Cases, SceneGraphOrderTest,
                         ::testing::Values(OrderCase{"ByZOrder",
                                                     [](auto &t, Node *s) {
                                                       // By arrival alone the answer would be z-2, z5, z0,
                                                       // so this case passes only if z decides.
                                                       t.listen(t.child(s, 0), "z0");
                                                       t.listen(t.child(s, 5), "z5");
                                                       t.listen(t.child(s, -2), "z-2");
                                                     },
                                                     {"z5", "z0", "z-2"}},
                                           OrderCase{"EqualZByArrival",
                                                     [](auto &t, Node *s) {
                                                       t.listen(t.child(s), "first");
                                                       t.listen(t.child(s), "second");
                                                       t.listen(t.child(s), "third");
                                                     },
                                                     {"third", "second", "first"}},
                                           OrderCase{"ChildAboveParent",
                                                     [](auto &t, Node *s) {
                                                       Node *parent = t.child(s);
                                                       t.listen(parent, "parent");
                                                       t.listen(t.child(parent, 0), "child");
                                                     },
                                                     {"child", "parent"}},
                                           OrderCase{"ChildBelowParent",
                                                     [](auto &t, Node *s) {
                                                       Node *parent = t.child(s);
                                                       t.listen(parent, "parent");
                                                       t.listen(t.child(parent, -1), "child");
                                                     },
                                                     {"parent", "child"}},
                                           OrderCase{"LaterSiblingCoversNephews",
                                                     [](auto &t, Node *s) {
                                                       Node *left = t.child(s);
                                                       t.listen(left, "left");
                                                       // z 100 counts only among the children of `left`;
                                                       // `right`, a later sibling of `left`, still lies
                                                       // above that whole subtree.
                                                       t.listen(t.child(left, 100), "leftChild");
                                                       t.listen(t.child(s), "right");
                                                     },
                                                     {"right", "leftChild", "left"}},
                                           OrderCase{"ReorderMovesToTop",
                                                     [](auto &t, Node *s) {
                                                       Node *a = t.child(s);
                                                       t.listen(a, "a");
                                                       t.listen(t.child(s), "b");
                                                       s->reorderChild(a, 0); // a new arrival at the same z
                                                     },
                                                     {"a", "b"}},
                                           OrderCase{"SameNodeInOrderAdded",
                                                     [](auto &t, Node *s) {
                                                       Node *n = t.child(s);
                                                       // Two listeners on one node have no drawing order
                                                       // between them, so they are asked in the order
                                                       // added, not in reverse as siblings are.
                                                       t.listen(n, "one");
                                                       t.listen(n, "two");
                                                     },
                                                     {"one", "two"}},
                                           OrderCase{"HiddenNodeStillAsked",
                                                     [](auto &t, Node *s) {
                                                       Node *n = t.child(s);
                                                       // Visibility plays no part in who is asked, so a
                                                       // handler under a hidden node has to check for
                                                       // itself if that matters.
                                                       n->setVisible(false);
                                                       t.listen(t.child(n), "hiddenChild");
                                                     },
                                                     {"hiddenChild"}},
                                           OrderCase{"SceneItselfLast",
                                                     [](auto &t, Node *s) {
                                                       t.listen(s, "scene");
                                                       t.listen(t.child(s), "layer");
                                                     },
                                                     {"layer", "scene"}}),
                         tv::test::CaseName());

TEST_F(EventDispatcherTest, FixedPrioritiesAroundSceneGraph) {
  auto fixed = [&](const std::string &name, int priority) {
    dispatcher().addEventListenerWithFixedPriority(recorder(name), priority);
  };
  // Negative priorities come first, from the lowest up, then the scene graph from the top, then
  // the positive ones. +1a precedes +1b because equal priorities keep their order of registration.
  fixed("+3", 3);
  fixed("-1", -1);
  listen(child(scene, -1), "bottom");
  fixed("+1a", 1);
  fixed("-5", -5);
  listen(child(scene, 1), "top");
  fixed("+1b", 1);

  // 0 stands for the scene graph's place between negative and positive, so a fixed listener with
  // that priority is refused.
  auto *zero = recorder("zero");
  dispatcher().addEventListenerWithFixedPriority(zero, 0);
  EXPECT_FALSE(zero->isRegistered());

  dispatcher().dispatchTouchBegan(1, {});
  EXPECT_EQ(calls, (Names{"-5:began", "-1:began", "top:began", "bottom:began", "+1a:began", "+1b:began",
                          "+3:began"}));
}

TEST_F(EventDispatcherTest, ListenerRegistersOnce) {
  auto *l = recorder("l");
  // The first registration stands and the two later calls change nothing; were they accepted, one
  // touch would log l:began more than once.
  dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene));
  dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene));
  dispatcher().addEventListenerWithFixedPriority(l, 1);
  dispatcher().dispatchTouchBegan(1, {});
  EXPECT_EQ(calls, Names{"l:began"});
}

// --- claiming and swallowing

struct SwallowCase {
  friend void PrintTo(const SwallowCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  bool topTakes, topSwallows;
  Names expected;
};

class SwallowTest : public EventDispatcherTest, public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(SwallowTest, SwallowedTouchStopsAtClaimer) {
  const SwallowCase &c = GetParam();
  // `bottom` takes each touch it is asked about, so whether it shows up in the log depends on
  // `top` alone, which is drawn over it and asked first.
  listen(child(scene), "bottom", true);
  listen(child(scene), "top", c.topTakes, c.topSwallows);
  tap();
  EXPECT_EQ(calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwallowTest,
    ::testing::Values(
        SwallowCase{"TakesAndSwallows", true, true, {"top:began", "top:ended"}},
        SwallowCase{
            "TakesAndShares", true, false, {"top:began", "bottom:began", "top:ended", "bottom:ended"}},
        // Refusing is never swallowing.
        SwallowCase{"RefusesSwallowing", false, true, {"top:began", "bottom:began", "bottom:ended"}},
        SwallowCase{"Refuses", false, false, {"top:began", "bottom:began", "bottom:ended"}}),
    tv::test::CaseName());

TEST_F(EventDispatcherTest, MovesAndEndReachOnlyClaimers) {
  // Added as c, b, a, so `a` lies on top and is asked first; `b` refuses and drops out of the
  // later phases.
  listen(child(scene), "c", true);
  listen(child(scene), "b", false);
  listen(child(scene), "a", true);
  dispatcher().dispatchTouchBegan(7, {1, 1});
  dispatcher().dispatchTouchMoved(7, {2, 2});
  dispatcher().dispatchTouchCancelled(7, {3, 3});
  dispatcher().dispatchTouchMoved(7, {4, 4}); // the touch is over
  EXPECT_EQ(calls,
            (Names{"a:began", "b:began", "c:began", "a:moved", "c:moved", "a:cancelled", "c:cancelled"}));
}

TEST_F(EventDispatcherTest, TouchCarriesItsPoints) {
  using Seen = std::tuple<Event::Kind, Vec2, Vec2, Vec2>; // location, previous, start
  std::vector<Seen> seen;
  Node *node = child(scene);
  auto note = [&](Touch *t, Event *e) {
    EXPECT_EQ(t->getId(), 3);
    EXPECT_EQ(e->getCurrentTarget(), node);
    seen.emplace_back(e->getKind(), t->getLocation(), t->getPreviousLocation(), t->getStartLocation());
  };
  auto *l = EventListenerTouchOneByOne::create();
  // note() returns nothing, so touch-down needs a wrapper that returns true; without that claim no
  // move or end would arrive.
  l->onTouchBegan = [&](Touch *t, Event *e) {
    note(t, e);
    return true;
  };
  l->onTouchMoved = note;
  l->onTouchEnded = note;
  dispatcher().addEventListenerWithSceneGraphPriority(l, node);

  dispatcher().dispatchTouchBegan(3, {10, 20});
  dispatcher().dispatchTouchMoved(3, {15, 25});
  dispatcher().dispatchTouchEnded(3, {18, 21});
  using K = Event::Kind;
  // The previous point is the location of the event before: {10, 20} on the move and {15, 25} at
  // the end. On touch-down it equals the location, and the start point stays at {10, 20}
  // throughout.
  EXPECT_EQ(seen, (std::vector<Seen>{{K::TouchBegan, {10, 20}, {10, 20}, {10, 20}},
                                     {K::TouchMoved, {15, 25}, {10, 20}, {10, 20}},
                                     {K::TouchEnded, {18, 21}, {15, 25}, {10, 20}}}));
}

TEST_F(EventDispatcherTest, TouchesAreClaimedIndependently) {
  Node *left = child(scene), *right = child(scene);
  // Each takes the touches within 50 of its x.
  auto area = [&](Node *node, const std::string &name, float x) {
    auto *l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [x](Touch *t, Event *) { return std::abs(t->getLocation().x - x) < 50; };
    // `name` is a parameter that dies when area() returns, so it is copied, as `x` is above; a
    // reference would dangle by the time of the touch.
    l->onTouchEnded = [&, name](Touch *t, Event *) { calls.push_back(name + std::to_string(t->getId())); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
  };
  area(left, "left", 100);
  area(right, "right", 500);
  // `right` lies on top and is asked first: for x = 100 it finds |100 - 500| = 400, which is not
  // below 50, and refuses, so `left` claims touch 1.
  dispatcher().dispatchTouchBegan(1, {100, 0});
  dispatcher().dispatchTouchBegan(2, {500, 0});
  // The touches end in the opposite order, so each end has to find its claimer by id and not by
  // arrival.
  dispatcher().dispatchTouchEnded(2, {500, 0});
  dispatcher().dispatchTouchEnded(1, {100, 0});
  EXPECT_EQ(calls, (Names{"right2", "left1"}));
}

TEST_F(EventDispatcherTest, RepeatedTouchDownCancelsTheOldTouch) {
  listen(child(scene), "a", true);
  dispatcher().dispatchTouchBegan(1, {});
  // A touch-down with an id still in progress closes the old touch first: the claimer is cancelled
  // and then asked afresh, so each began it hears is paired with one closing call.
  dispatcher().dispatchTouchBegan(1, {});
  dispatcher().dispatchTouchEnded(1, {});
  EXPECT_EQ(calls, (Names{"a:began", "a:cancelled", "a:began", "a:ended"}));
}

// --- paused, removed and disabled listeners

TEST_F(EventDispatcherTest, CleanupDropsListenersOfTheSubtree) {
  Node *layer = child(scene);
  Node *button = child(layer);
  // The Ptr keeps the listener alive after the dispatcher has let go of it, so isRegistered() can
  // still be asked.
  Ptr<EventListener> kept = recorder("button", true);
  dispatcher().addEventListenerWithSceneGraphPriority(kept.get(), button);
  listen(layer, "layer", true);
  Ptr<Node> hold = layer;
  layer->removeFromParent(true);
  EXPECT_FALSE(kept->isRegistered());

  // Adding the layer back brings no listener back; after a cleanup each one would have to be
  // registered again.
  scene->addChild(layer);
  tap();
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, RemovalWithoutCleanupPausesUntilReadded) {
  Node *layer = child(scene);
  Node *button = child(layer);
  Ptr<EventListener> kept = recorder("button");
  dispatcher().addEventListenerWithSceneGraphPriority(kept.get(), button);
  listen(layer, "layer");
  Ptr<Node> hold = layer;

  // Without cleanup the listeners of the whole subtree stay registered but paused, and entering
  // the scene again resumes them.
  layer->removeFromParent(false);
  EXPECT_TRUE(kept->isRegistered());
  EXPECT_TRUE(kept->isPaused());
  tap();
  EXPECT_TRUE(calls.empty());

  scene->addChild(layer);
  EXPECT_FALSE(kept->isPaused());
  tap();
  EXPECT_EQ(calls, (Names{"button:began", "layer:began"}));
}

TEST_F(EventDispatcherTest, ClaimerPausedOrDisabledMidTouchIsCancelled) {
  struct Case {
    const char *name;
    std::function<void(Node *, EventListener *)> off;
  };
  const Case cases[] = {
      {"removed without cleanup", [](Node *node, EventListener *) { node->removeFromParent(false); }},
      {"paused", [](Node *node, EventListener *) { node->pause(); }},
      {"disabled", [](Node *, EventListener *l) { l->setEnabled(false); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // Held by Ptr because the first case takes the node out of the scene while the test goes on
    // using it.
    Ptr<Node> node = child(scene);
    Ptr<EventListener> l = recorder("l", true);
    dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node.get());
    dispatcher().dispatchTouchBegan(1, {});
    c.off(node.get(), l.get());
    dispatcher().dispatchTouchMoved(1, {1, 1});
    dispatcher().dispatchTouchEnded(1, {});
    // However the claimer is switched off, it hears one cancel in place of the move and the end,
    // so a handler that began something gets the chance to undo it.
    EXPECT_EQ(calls, (Names{"l:began", "l:cancelled"}));
    dispatcher().removeEventListener(l.get());
    node->removeFromParent();
  }
}

TEST_F(EventDispatcherTest, ListenerOfNodeNotRunningStartsPaused) {
  Ptr<Node> node = Node::create();
  Ptr<EventListener> l = recorder("n");
  dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node.get());
  EXPECT_TRUE(l->isPaused());
  // Nobody hears this tap; the single call expected comes from the tap after the node has entered
  // the scene.
  tap();
  scene->addChild(node.get());
  tap();
  EXPECT_EQ(calls, Names{"n:began"});
}

TEST_F(EventDispatcherTest, PausedNodeKeepsNewListenersPaused) {
  Node *node = child(scene);
  node->pause();
  Ptr<EventListener> l = recorder("n");
  // Being in the running scene isn't enough: a listener added to a paused node starts paused as
  // well and waits for the node's resume().
  dispatcher().addEventListenerWithSceneGraphPriority(l.get(), node);
  EXPECT_TRUE(l->isPaused());
  tap();
  node->resume();
  tap();
  EXPECT_EQ(calls, Names{"n:began"});
}

TEST_F(EventDispatcherTest, RecursivePauseAndRemove) {
  Node *layer = child(scene);
  listen(layer, "layer");
  listen(child(layer), "button");
  // Of the three taps only the second is heard: the first falls while layer and button are paused,
  // the third after both listeners are removed. The `true` extends each call to the children.
  dispatcher().pauseEventListenersForTarget(layer, true);
  tap();
  dispatcher().resumeEventListenersForTarget(layer, true);
  tap();
  dispatcher().removeEventListenersForTarget(layer, true);
  tap();
  EXPECT_EQ(calls, (Names{"button:began", "layer:began"}));
}

TEST_F(EventDispatcherTest, DisabledListenerAndDispatcherDeliverNothing) {
  auto *l = recorder("l", true);
  dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene));
  // Touches that arrive while the listener or the whole dispatcher is off are lost, not kept for
  // later, so only the last of the three taps is logged.
  l->setEnabled(false);
  tap();
  l->setEnabled(true);
  dispatcher().setEnabled(false);
  tap();
  dispatcher().setEnabled(true);
  tap();
  EXPECT_EQ(calls, (Names{"l:began", "l:ended"}));
}

// --- changes made by the handlers themselves

TEST_F(EventDispatcherTest, ListenerRemovingItselfGetsNothingMore) {
  listen(child(scene), "below", true);
  auto *self = recorder("self", true);
  self->onTouchBegan = [&, self](Touch *, Event *) {
    calls.push_back("self:began");
    dispatcher().removeEventListener(self);
    // This claims nothing, because the listener is no longer registered: the move and the end go
    // to `below` alone.
    return true;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(self, child(scene));
  dispatcher().dispatchTouchBegan(1, {});
  dispatcher().dispatchTouchMoved(1, {1, 1});
  dispatcher().dispatchTouchEnded(1, {});
  EXPECT_EQ(calls, (Names{"self:began", "below:began", "below:moved", "below:ended"}));
}

TEST_F(EventDispatcherTest, ClaimerRemovedMidTouchGetsNoEnd) {
  auto *victim = recorder("victim", true);
  dispatcher().addEventListenerWithSceneGraphPriority(victim, child(scene));
  auto *remover = recorder("remover", true);
  // `remover` lies on top, so its move runs before the victim's, and the victim then hears no
  // move, end or cancel. Removing a claimer is silent, unlike pausing or disabling it.
  remover->onTouchMoved = [&](Touch *, Event *) {
    calls.push_back("remover:moved");
    dispatcher().removeEventListener(victim);
  };
  dispatcher().addEventListenerWithSceneGraphPriority(remover, child(scene));
  dispatcher().dispatchTouchBegan(1, {});
  dispatcher().dispatchTouchMoved(1, {});
  dispatcher().dispatchTouchEnded(1, {});
  EXPECT_EQ(calls, (Names{"remover:began", "victim:began", "remover:moved", "remover:ended"}));
}

TEST_F(EventDispatcherTest, NodeRemovingItselfInItsHandler) {
  Node *dialog = child(scene);
  auto *l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch *, Event *e) {
    // This gives up the scene's reference, the only one left after the drain, so the dispatcher
    // itself has to keep the node until the handler returns.
    e->getCurrentTarget()->removeFromParent(true);
    // Still alive until the handler returns.
    calls.push_back(e->getCurrentTarget()->isRunning() ? "running" : "removed");
    return true;
  };
  l->onTouchEnded = [&](Touch *, Event *) { calls.push_back("ended"); };
  dispatcher().addEventListenerWithSceneGraphPriority(l, dialog);
  listen(child(scene, -1), "below");
  frame(); // drain the pool: the scene now holds the dialog's only reference
  tap();
  // "ended" is absent although the handler returned true: the cleanup took the listener away with
  // the node, so the touch was not claimed.
  EXPECT_EQ(calls, (Names{"removed", "below:began"}));
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(EventDispatcherTest, HandlerChangesListenersSafely) {
  Node *top = child(scene, 2), *middle = child(scene, 1);
  Node *bottom = child(scene, 0);
  listen(bottom, "bottom");
  listen(middle, "middle");
  auto *l = recorder("top");
  l->onTouchBegan = [&, middle](Touch *, Event *) {
    calls.push_back("top:began");
    middle->removeFromParent(true);   // not asked any more
    listen(child(scene, 3), "added"); // first asked for the next touch
    dispatcher().addEventListenerWithFixedPriority(recorder("fixed"), 1);
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(l, top);
  dispatcher().dispatchTouchBegan(1, {});
  // A touch asks the listeners present when it began, less those removed since: `middle` is out,
  // while `added` and `fixed` have to wait for the next touch.
  EXPECT_EQ(calls, (Names{"top:began", "bottom:began"}));

  calls.clear();
  // Clearing the handler keeps the changes above from being made twice; a listener without
  // onTouchBegan is simply passed over.
  l->onTouchBegan = nullptr;
  dispatcher().dispatchTouchBegan(2, {});
  EXPECT_EQ(calls, (Names{"added:began", "bottom:began", "fixed:began"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheEvent) {
  listen(child(scene), "below", true);
  auto *l = recorder("top");
  l->onTouchBegan = [&](Touch *, Event *e) {
    // Ends the event for the listeners further down even though this one claims nothing; `below`
    // is not asked, so it gets no end either.
    e->stopPropagation();
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(l, child(scene));
  tap();
  EXPECT_TRUE(calls.empty());
}

// --- keys and the queue

TEST_F(EventDispatcherTest, KeysReachEveryActiveKeyListenerInOrder) {
  auto keys = [&](Node *node, const std::string &name) {
    auto *l = EventListenerKeyboard::create();
    l->onKeyPressed = [&, name](KeyCode k, Event *e) {
      EXPECT_EQ(e->getKind(), Event::Kind::KeyPressed);
      calls.push_back(name + " down " + std::to_string(static_cast<int>(k)));
    };
    l->onKeyReleased = [&, name](KeyCode k, Event *) {
      calls.push_back(name + " up " + std::to_string(static_cast<int>(k)));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
  };
  keys(scene, "scene");
  Node *paused = child(scene);
  keys(paused, "paused");
  paused->pause();
  keys(child(scene), "layer");
  listen(child(scene), "touchOnly");

  // Keys are not claimed as touches are: each goes to all active keyboard listeners, topmost
  // first. `paused` is skipped, and "touchOnly" listens for touches alone.
  dispatcher().dispatchKeyPressed(KeyCode::Back);
  // Enter was not pressed before; a release is delivered on its own, without a matching press.
  dispatcher().dispatchKeyReleased(KeyCode::Enter);
  EXPECT_EQ(calls, (Names{"layer down 6", "scene down 6", "layer up " + std::to_string(int(KeyCode::Enter)),
                          "scene up " + std::to_string(int(KeyCode::Enter))}));
}

TEST_F(EventDispatcherTest, QueuedInputArrivesInOrderAtTheNextFrame) {
  listen(child(scene), "a", true);
  auto *keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [&](KeyCode k, Event *) {
    calls.push_back(k == KeyCode::Back ? "back" : "other");
    // Queued while delivering: waits for the following frame.
    dispatcher().queueTouchBegan(9, {});
  };
  dispatcher().addEventListenerWithSceneGraphPriority(keys, scene);

  dispatcher().queueTouchBegan(1, {1, 1});
  dispatcher().queueTouchMoved(1, {2, 2});
  dispatcher().queueKeyReleased(KeyCode::Back);
  dispatcher().queueTouchEnded(1, {3, 3});
  // Queueing only stores the input; nothing is delivered until frame().
  EXPECT_TRUE(calls.empty());
  frame();
  EXPECT_EQ(calls, (Names{"a:began", "a:moved", "back", "a:ended"}));
  calls.clear();
  frame();
  // This is touch 9, queued by the key handler. Delivered in the same pass, it would let a handler
  // that queues input on each call keep a frame from ending.
  EXPECT_EQ(calls, Names{"a:began"});
  calls.clear();
  frame();
  EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace tv
