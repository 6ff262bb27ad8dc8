/*
 * Runs actions on nodes with hand-picked frame times and checks which callbacks happen, in what
 * order and how often. Probes and recorded calls write to one log in the fixture, so a single
 * comparison covers order, count and the progress values passed to update. The first tests cover
 * composites and their boundaries, the later ones what happens when nodes are removed, paused or
 * stopped, also from inside a running callback. Progress comes from calls to frame or step, so the
 * state after each call can be worked out from the durations.
 */
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Ptr.h"
#include "engine/scene/Node.h"
#include "tests/support/EngineTest.h"

namespace tv {
namespace {

using Log = std::vector<std::string>;

// A game-style interval action that records its hooks; a second stop (which a
// game action such as one that resets its target could not survive) shows up.
class Probe : public ActionInterval {
public:
  static Probe *create(float duration, Log &log) { return createAutoreleased<Probe>(duration, log); }
  Probe(float duration, Log &log) : ActionInterval(duration), log_(log) {}
  // The copy writes to the same log as the original, so entries of both would appear in one list.
  Probe *clone() const override { return create(getDuration(), log_); }
  void startWithTarget(Node *target) override {
    // The base call comes first, as it sets the target that stop() later looks at.
    ActionInterval::startWithTarget(target);
    log_.push_back("start");
  }
  void update(float t) override {
    char text[32];
    // %g drops trailing zeros, so a finished action logs "u1" and a quarter of the way logs
    // "u0.25".
    std::snprintf(text, sizeof text, "u%g", t);
    log_.push_back(text);
  }
  void stop() override {
    // The target is read before the base stop clears it. A second stop finds null there and logs
    // "stop again", which breaks the expected lists.
    log_.push_back(getTarget() ? "stop" : "stop again");
    ActionInterval::stop();
  }

private:
  // Held by reference, so the log must outlive the probe's last hook.
  Log &log_;
};

class ActionFlow : public test::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The fixture's own Ptr keeps the node alive after it leaves the scene, so tests can still
    // read its position and add it again.
    node = Node::create();
    scene->addChild(node.get());
  }
  // The entry is copied into the callback, which may run long after the argument is gone. The
  // action logs at the moment it runs, not when it is built.
  CallFunc *record(const std::string &entry) {
    return CallFunc::create([this, entry] { log.push_back(entry); });
  }

  Ptr<Node> node;
  Log log;
};

TEST_F(ActionFlow, SequenceRunsInstantsAtTheirBoundariesOnceAndInOrder) {
  // The delay ends at 0.5 s and the move at 1 s. The second frame lands exactly on 0.5, so "b" and
  // "c" must run in that frame, not the next one. The fourth frame shows that nothing runs twice.
  node->runAction(Sequence::create({record("a"), DelayTime::create(0.5f), record("b"), record("c"),
                                    MoveBy::create(0.5f, {10, 0}), record("d")}));
  frame(0.25f);
  EXPECT_EQ(log, (Log{"a"}));
  frame(0.25f);
  EXPECT_EQ(log, (Log{"a", "b", "c"}));
  frame(0.5f);
  frame(0.5f);
  EXPECT_EQ(log, (Log{"a", "b", "c", "d"}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFlow, OneLongFrameRunsTheWholeNestingOnce) {
  // The parts last 0 + 0.2 + 3 * 0.25 + 0 = 0.95 s, so one frame of 10 s passes all the boundaries
  // at once. Instants inside a Repeat still run once per pass: "r" three times, "i" twice.
  node->runAction(
      Sequence::create({record("a"),
                        Spawn::create({Sequence::create({DelayTime::create(0.2f), record("x")}), record("y"),
                                       Sequence::create({DelayTime::create(0.1f), record("z")})}),
                        Repeat::create(Sequence::create({record("r"), DelayTime::create(0.25f)}), 3),
                        Repeat::create(record("i"), 2), record("end")}));
  frame(10);
  // Within one frame a spawn's parts run in list order.
  EXPECT_EQ(log, (Log{"a", "x", "y", "z", "r", "r", "r", "i", "i", "end"}));
  frame(1);
  EXPECT_EQ(log.size(), 10u);
}

TEST_F(ActionFlow, SpawnPartsRunSideBySide) {
  // With small frames the parts log by their own times and not by list order: "y" at 0, "z" at 0.1
  // s and "x" at 0.2 s.
  node->runAction(Spawn::create({Sequence::create({DelayTime::create(0.2f), record("x")}), record("y"),
                                 Sequence::create({DelayTime::create(0.1f), record("z")})}));
  frame(0.05f);
  EXPECT_EQ(log, (Log{"y"}));
  frame(0.05f);
  EXPECT_EQ(log, (Log{"y", "z"}));
  frame(0.1f);
  EXPECT_EQ(log, (Log{"y", "z", "x"}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFlow, DurationsAddUpAndSpawnLastsTheLongest) {
  EXPECT_FLOAT_EQ(
      Sequence::create({DelayTime::create(0.5f), record("a"), DelayTime::create(0.25f)})->getDuration(),
      0.75f);
  EXPECT_FLOAT_EQ(Spawn::create({DelayTime::create(0.5f), DelayTime::create(2)})->getDuration(), 2);
  EXPECT_FLOAT_EQ(Repeat::create(DelayTime::create(0.5f), 3)->getDuration(), 1.5f);
  EXPECT_FLOAT_EQ(EaseElasticOut::create(DelayTime::create(0.7f))->getDuration(), 0.7f);
  // Null entries in a list are skipped, while a Repeat with no action or a curve with no points
  // gives null instead of an action.
  EXPECT_EQ(Sequence::create({nullptr, DelayTime::create(1), nullptr})->getDuration(), 1);
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(CatmullRomBy::create(1, {}), nullptr);
}

TEST_F(ActionFlow, RepeatRestartsItsActionOnEachPass) {
  // The second frame reaches 1.5 s and crosses the end of pass one. The probe gets its closing
  // update of 1 and its stop, then a new start and an update with the 0.5 s left over.
  node->runAction(Repeat::create(Probe::create(1, log), 2));
  frame(0.75f);
  frame(0.75f);
  frame(0.5f);
  EXPECT_EQ(log, (Log{"start", "u0.75", "u1", "stop", "start", "u0.5", "u1", "stop"}));
}

TEST_F(ActionFlow, GameActionGetsItsHooksInsideSequencesAndEasings) {
  // At 0.5 s the exponential curve gives 1 - 2^-5 = 0.96875. The next frame reaches 1.5 s, which
  // finishes the eased probe and also runs the second one from start to stop.
  node->runAction(
      Sequence::create({EaseExponentialOut::create(Probe::create(1, log)), Probe::create(0.5f, log)}));
  frame(0.5f);
  frame(1);
  EXPECT_EQ(log, (Log{"start", "u0.96875", "u1", "stop", "start", "u1", "stop"}));
}

// An animation repeated twice, then a call with the node and a data pointer.
TEST_F(ActionFlow, CallFuncNDAfterRepeatGetsTheNodeAndData) {
  int data = 7;
  Node *calledWith = nullptr;
  void *dataSeen = nullptr;
  int calls = 0;
  // Two passes of 0.3 s end at 0.6 s, so the call is still due after 0.5 s and has happened by 0.7
  // s.
  node->runAction(Sequence::create({Repeat::create(DelayTime::create(0.3f), 2), CallFuncND::create(
                                                                                    [&](Node *n, void *d) {
                                                                                      ++calls;
                                                                                      calledWith = n;
                                                                                      dataSeen = d;
                                                                                    },
                                                                                    &data)}));
  step(0.5f);
  EXPECT_EQ(calls, 0);
  step(0.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledWith, node.get());
  EXPECT_EQ(dataSeen, &data);
  step(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionFlow, ShowHideToggleAndCallFuncN) {
  Node *seen = nullptr;
  // Hide runs before the call, which therefore sees a hidden node. At 0.5 s Show makes it visible
  // and the toggle hides it again; either of the two alone would leave it visible.
  node->runAction(Sequence::create({Hide::create(), CallFuncN::create([&](Node *n) {
                                      seen = n;
                                      log.push_back(n->isVisible() ? "visible" : "hidden");
                                    }),
                                    DelayTime::create(0.5f), Show::create(), ToggleVisibility::create()}));
  frame(0.25f);
  EXPECT_EQ(seen, node.get());
  EXPECT_EQ(log, (Log{"hidden"}));
  frame(0.25f);
  EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionFlow, RemoveSelfRemovesWithCleanupAndEndsTheSequence) {
  // This move covers 20 units a second and was added first, so it reaches 10 in the frame that
  // removes the node. The last check shows that it went no further.
  node->runAction(MoveBy::create(5, {100, 0}));
  node->runAction(Sequence::create({DelayTime::create(0.5f), RemoveSelf::create(), record("after")}));
  frame(0.5f);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(log.empty());
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(ActionFlow, RemovedWithCleanupActionsAreGoneForGood) {
  node->runAction(MoveBy::create(1, {100, 0}));
  frame(0.25f);
  // Called without an argument, this also drops the node's actions. The move had reached 25 at
  // that point, and adding the node again does not bring it back.
  node->removeFromParent();
  scene->addChild(node.get());
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 25);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFlow, RemovedWithoutCleanupActionsWaitAndGoOnWhenReadded) {
  node->runAction(Sequence::create({MoveBy::create(1, {100, 0}), record("done")}));
  frame(0.25f);
  // With false the action stays with the node but gets no time while it is off the scene. It goes
  // on from 25 to 75 once the node is back, and the sequence ends after 1 s of scene time.
  node->removeFromParent(false);
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 25);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  scene->addChild(node.get());
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 75);
  frame(0.25f);
  EXPECT_EQ(log, (Log{"done"}));
}

TEST_F(ActionFlow, ActionAddedOffSceneStartsWhenTheNodeEnters) {
  Ptr<Node> later = Node::create();
  // Time that passes before the node enters the scene does not count: the move stands at 50 after
  // the second half second, not at 100.
  later->runAction(MoveBy::create(1, {100, 0}));
  frame(0.5f);
  EXPECT_EQ(later->getPositionX(), 0);
  scene->addChild(later.get());
  frame(0.5f);
  EXPECT_FLOAT_EQ(later->getPositionX(), 50);
}

TEST_F(ActionFlow, PauseAndResumeArePerTarget) {
  Node *other = Node::create();
  scene->addChild(other);
  node->runAction(MoveBy::create(1, {100, 0}));
  other->runAction(MoveBy::create(1, {100, 0}));
  // Just this node's actions stand still. The other moves on to 50, and after the resume the
  // paused one starts from 0, not from where it would have been.
  node->pause();
  frame(0.5f);
  EXPECT_EQ(node->getPositionX(), 0);
  EXPECT_FLOAT_EQ(other->getPositionX(), 50);
  node->resume();
  frame(0.25f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 25);
  EXPECT_FLOAT_EQ(other->getPositionX(), 75);
}

TEST_F(ActionFlow, CallThatStopsAnotherActionOfItsTarget) {
  // The move was added first, so it is stepped to 25 before the sequence stops it in the same
  // frame. The sequence itself is not affected and goes on to "after".
  Action *move = node->runAction(MoveBy::create(1, {100, 0}));
  node->runAction(Sequence::create(
      {DelayTime::create(0.25f), CallFunc::create([&] { node->stopAction(move); }), record("after")}));
  frame(0.25f);
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 25);
  EXPECT_EQ(log, (Log{"after"}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFlow, CallThatStopsItsOwnSequenceEndsIt) {
  node->runAction(Spawn::create(
      {Probe::create(1, log), Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] {
                                                  // This stops the very sequence that is making the
                                                  // call. The probe beside it is stopped once, and
                                                  // "after" must not run although it is due in the
                                                  // same frame.
                                                  node->stopAllActions();
                                                  // An action added during a frame gets its first time
                                                  // in the next one: after the second 0.25 s frame it
                                                  // is halfway, at 5.
                                                  node->runAction(MoveBy::create(0.5f, {10, 0}));
                                                }),
                                                record("after")})}));
  frame(0.25f);
  frame(0.25f);
  EXPECT_EQ(log, (Log{"start", "u0.25", "stop"}));
  EXPECT_FLOAT_EQ(node->getPositionX(), 5);
}

// The target goes away from inside deep nesting; with nothing else holding it,
// it is freed once the frame is over. Nothing may run on it afterwards.
TEST_F(ActionFlow, CallThatRemovesItsOwnTargetFromDeepInside) {
  // A plain pointer, so once the node is removed it must not be used here; the checks below read
  // the log and the scene.
  Node *doomed = Node::create();
  scene->addChild(doomed);
  doomed->runAction(RepeatForever::create(Spawn::create(
      {Probe::create(1, log),
       Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([&](Node *n) {
                                          log.push_back("remove");
                                          n->removeFromParent();
                                        }),
                                        record("after")}),
                      3)})));
  doomed->runAction(Sequence::create({DelayTime::create(0.5f), record("other")}));
  frame(0.05f);
  frame(0.1f);
  frame(1);
  // The second frame reaches 0.15 s. The probe is listed first and logs its update before the 0.1
  // s delay ends and the removal runs. "after", the further passes and "other" never come.
  EXPECT_EQ(log, (Log{"start", "u0.05", "u0.15", "remove", "stop"}));
  EXPECT_EQ(scene->getChildrenCount(), 1u); // the fixture's node only
}

// Game actions that remove their target with cleanup, at their last update or
// in their stop, are stopped exactly once.
class RemoveAtEnd : public Probe {
public:
  using Probe::Probe;
  // The last update passes exactly 1, so the comparison is exact. The removal cleans up the node's
  // actions while this one is still inside its update.
  void update(float t) override {
    Probe::update(t);
    if (t == 1)
      getTarget()->removeFromParent();
  }
};

class RemoveOnStop : public Probe {
public:
  using Probe::Probe;
  // The target is fetched first because the base stop clears it. The removal then starts a cleanup
  // while this action is already being stopped, which must not lead back into stop().
  void stop() override {
    Node *target = getTarget();
    Probe::stop();
    target->removeFromParent();
  }
};

TEST_F(ActionFlow, GameActionRemovingItsTargetIsStoppedOnce) {
  // Each entry puts the game action in a different parent, and each parent has something left to
  // do after it: an "after" to run, a second pass or a stop to hand on. None of that may happen on
  // the removed target.
  std::vector<std::function<FiniteTimeAction *(FiniteTimeAction *)>> containers = {
      [](FiniteTimeAction *a) { return a; },
      [&](FiniteTimeAction *a) {
        return Sequence::create({a, record("after")});
      },
      [&](FiniteTimeAction *a) {
        return Spawn::create({a, Sequence::create({DelayTime::create(1), record("after")})});
      },
      [](FiniteTimeAction *a) { return Repeat::create(a, 2); },
      [](FiniteTimeAction *a) { return EaseElasticOut::create(static_cast<ActionInterval *>(a)); },
  };
  for (std::size_t i = 0; i < containers.size(); ++i)
    for (bool atEnd : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "container " << i << (atEnd ? ", removed at end" : ", removed on stop"));
      log.clear();
      // Each round ends with the node off the scene, so it has to be added again.
      scene->addChild(node.get());
      // The cast gives both branches of the conditional one common type.
      FiniteTimeAction *game =
          atEnd ? static_cast<FiniteTimeAction *>(createAutoreleased<RemoveAtEnd>(0.5f, log))
                : createAutoreleased<RemoveOnStop>(0.5f, log);
      node->runAction(containers[i](game));
      // One frame covers the whole 0.5 s, so the probe sees a single update of 1. The frame after
      // it gives a leftover second pass or "after" the chance to show up.
      frame(0.5f);
      frame(1);
      EXPECT_EQ(log, (Log{"start", "u1", "stop"}));
      EXPECT_EQ(node->getParent(), nullptr);
      EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionFlow, CloneRunsIndependently) {
  Sequence *original = Sequence::create({MoveBy::create(1, {100, 0}), record("end")});
  Node *other = Node::create();
  scene->addChild(other);
  node->runAction(original);
  other->runAction(original->clone());
  frame(0.5f);
  // The move works by offset, so a change of y made halfway is kept and the clone ends at (100,
  // 3).
  other->setPositionY(3);
  frame(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 100);
  EXPECT_EQ(other->getPosition(), Vec2(100, 3));
  EXPECT_EQ(log, (Log{"end", "end"}));
}

TEST_F(ActionFlow, ActionByTag) {
  Action *move = MoveBy::create(1, {100, 0});
  move->setTag(42);
  node->runAction(move);
  EXPECT_EQ(node->getActionByTag(42), move);
  // Stopped before its first frame, the move has not touched the node, hence the exact 0.
  node->stopActionByTag(42);
  frame(0.5f);
  EXPECT_EQ(node->getPositionX(), 0);
  EXPECT_EQ(node->getActionByTag(42), nullptr);
}

// Many nodes stopped and restarted: each keeps its own actions, stopped nodes are
// let go at once, and the ones still moving go on in their order.
TEST_F(ActionFlow, StoppingManyTargetsKeepsTheRestRunningInOrder) {
  std::vector<Ptr<Node>> nodes;
  unsigned idleReferences = 0;
  for (int i = 0; i < 60; ++i) {
    nodes.emplace_back(Node::create());
    scene->addChild(nodes.back().get());
    // Read after the scene has taken the node and before an action runs, so the count holds just
    // the list's and the scene's references.
    idleReferences = nodes.back()->referenceCount();
    nodes.back()->runAction(Sequence::create({DelayTime::create(0.5f), record(std::to_string(i))}));
  }
  // 40 of the 60 nodes are stopped, which leaves gaps throughout the running order.
  for (int i = 0; i < 60; ++i)
    if (i % 3 != 0) {
      nodes[i]->stopAllActions();
      EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 0u);
      EXPECT_EQ(nodes[i]->referenceCount(), idleReferences); // the manager let go
    }
  // Node 4 was stopped above and now joins again at the end, so its entry comes after those of the
  // 20 nodes that kept running.
  nodes[4]->runAction(record("again"));
  frame(0.5f);
  Log expected;
  for (int i = 0; i < 60; i += 3)
    expected.push_back(std::to_string(i));
  expected.push_back("again");
  EXPECT_EQ(log, expected);
  for (const Ptr<Node> &n : nodes)
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

} // namespace
} // namespace tv
