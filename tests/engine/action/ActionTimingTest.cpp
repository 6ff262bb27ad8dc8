/*
 * Checks the numbers that actions produce: where a property stands after given frame times, and on
 * which frame an action ends. Most cases are rows of a table; one parameterized test builds the
 * row's action, runs its frames and reads one property. The separate tests at the end use frames
 * of 1/60 s, where rounding could make an action end a frame early or late, and check the ends of
 * the easing curves.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineTest.h"

namespace tv {
namespace {

using test::EngineTest;

// One row: an action made for a node that starts at (0, 0), scale 1, rotation 0,
// opacity 255, white; the frame times; the property read after them; the value.
// A tolerance of 0 means the value must be exact.
struct TimingCase {
  std::string name;
  // A factory and not a finished action, because the table is built when the tests are registered,
  // before there is a fixture or a node.
  std::function<Action *()> make;
  std::vector<float> frames;
  // Picks the one property to compare, converted to float so that positions, opacity and colour
  // share a column.
  std::function<float(Node *)> read;
  float expected;
  float tolerance = 1e-3f;
};

float x(Node *n) {
  return n->getPositionX();
}
float y(Node *n) {
  return n->getPositionY();
}
float opacity(Node *n) {
  return n->getOpacity();
}
Vec2 right(float d) {
  return {d, 0};
}
// A move of 100 in 1 s makes x the eased progress in percent. EaseIn with rate 2 gives 0.5^2 =
// 0.25 at half time, so x is 25.
MoveBy *move100() {
  return MoveBy::create(1, right(100));
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TimingCase.
// Failures then show the row's name instead of raw bytes.
void PrintTo(const TimingCase &c, std::ostream *os) {
  *os << c.name;
}

const std::vector<TimingCase> &timingCases() {
  // Built on the first call, so it does not depend on the order in which static objects are set
  // up. Opacity and colour rows expect whole numbers, rounded up from a half: fading out from 255
  // gives 127.5 at half time, so 128.
  static const std::vector<TimingCase> cases = {
      {"MoveByQuarter", [] { return move100(); }, {0.25f}, x, 25},
      {"MoveByEndsExactly",
       [] {
         // The three frame times add up to 1 with float rounding on the way. The end must still be
         // the exact offset, without traces of that rounding.
         return MoveBy::create(1, {100.3f, -7.7f});
       },
       {0.3f, 0.3f, 0.4f},
       y,
       -7.7f,
       0},
      {"MoveToHalf",
       [] {
         return MoveTo::create(2, {50, 80});
       },
       {1},
       y,
       40},
      {"MoveToEndsExactly",
       [] {
         // The frames add up to 1 s, more than the 0.7 s of the move. The time past the end must
         // not carry the node beyond its goal.
         return MoveTo::create(0.7f, {50.1f, 80});
       },
       {0.5f, 0.5f},
       x,
       50.1f,
       0},
      {"ScaleToHalf", [] { return ScaleTo::create(1, 3); }, {0.5f}, [](Node *n) { return n->getScale(); }, 2},
      {"ScaleToXY",
       [] { return ScaleTo::create(1, 2, 0.3f); },
       {1},
       [](Node *n) { return n->getScaleY(); },
       0.3f,
       0},
      {"ScaleByMultipliesStart",
       [] {
         // A ScaleTo of zero length sets the scale to 2 before ScaleBy starts. The result is 2 * 3
         // = 6, so the factor applies to the scale found at the start.
         return Sequence::create({ScaleTo::create(0, 2), ScaleBy::create(1, 3)});
       },
       {1},
       [](Node *n) { return n->getScaleX(); },
       6,
       0},
      {"RotateByQuarter",
       [] { return RotateBy::create(1, 90); },
       {0.25f},
       [](Node *n) { return n->getRotation(); },
       22.5f},
      {"RotateToEndsOnAngle",
       [] { return RotateTo::create(1, 270); },
       {1},
       [](Node *n) { return n->getRotation(); },
       270,
       0},
      {"FadeOutRounds", [] { return FadeOut::create(1); }, {0.5f}, opacity, 128, 0},
      {"FadeToHalf", [] { return FadeTo::create(1, 55); }, {0.5f}, opacity, 155, 0},
      {"FadeInFromCurrent",
       [] {
         // From 0, a quarter of the 2 s gives 255 / 4 = 63.75, which rounds to 64.
         return Sequence::create({FadeTo::create(0, 0), FadeIn::create(2)});
       },
       {0.5f},
       opacity,
       64,
       0},
      {"TintToHalf",
       [] { return TintTo::create(1, 0, 100, 255); },
       {0.5f},
       [](Node *n) { return float(n->getColor().g); },
       178,
       0},
      {"DelayThenMove",
       [] {
         // The second frame starts inside the delay and ends 0.25 s into the move, which is half
         // of it.
         return Sequence::create({DelayTime::create(0.5f), MoveBy::create(0.5f, right(100))});
       },
       {0.25f, 0.5f},
       x,
       50},
      // Easings (Penner curves, see ActionEase.h) on a move of 100 over 1 s.
      {"EaseInRate2", [] { return EaseIn::create(move100(), 2); }, {0.5f}, x, 25},
      {"EaseOutRate2", [] { return EaseOut::create(move100(), 2); }, {0.25f}, x, 50},
      {"ExponentialIn", [] { return EaseExponentialIn::create(move100()); }, {0.5f}, x, 3.125f},
      {"ExponentialOut", [] { return EaseExponentialOut::create(move100()); }, {0.5f}, x, 96.875f},
      {"ExponentialOutEndsExactly",
       [] { return EaseExponentialOut::create(move100()); },
       {0.5f, 0.5f},
       x,
       100,
       0},
      {"ExponentialInOut", [] { return EaseExponentialInOut::create(move100()); }, {0.25f}, x, 1.5625f},
      // Elastic out peaks at 1 + 2^(−10t) where t = p/2 (mod p), and crosses 1 at t = p/4 (mod p/2).
      {"ElasticOutDefaultPeriodPeak",
       [] { return EaseElasticOut::create(move100()); },
       {0.15f},
       x,
       135.355f,
       2e-3f},
      {"ElasticOutPeriod04Peak", [] { return EaseElasticOut::create(move100(), 0.4f); }, {0.2f}, x, 125},
      {"ElasticOutPeriod04Crossing", [] { return EaseElasticOut::create(move100(), 0.4f); }, {0.1f}, x, 100},
      {"ElasticOutEndsExactly",
       [] { return EaseElasticOut::create(move100(), 0.35f); },
       {0.6f, 0.6f},
       x,
       100,
       0},
      // Elastic in with period 0.6: pulls back 2^−3 at t = 0.7, crosses 0 at 0.85.
      {"ElasticInPullBack", [] { return EaseElasticIn::create(move100(), 0.6f); }, {0.7f}, x, -12.5f},
      {"ElasticInCrossing", [] { return EaseElasticIn::create(move100(), 0.6f); }, {0.85f}, x, 0},
      {"ElasticInEndsExactly", [] { return EaseElasticIn::create(move100(), 0.6f); }, {1}, x, 100, 0},
      {"ElasticInOut", [] { return EaseElasticInOut::create(move100()); }, {0.35f}, x, 6.25f},
      // Catmull-Rom through (0,0), (100,0), (100,100) from a start of (10, 20).
      {"CatmullRomAtControlPoint",
       [] {
         // Three points make two equal spans, so half time falls exactly on the middle point.
         return CatmullRomBy::create(1, {{0, 0}, {100, 0}, {100, 100}});
       },
       {0.5f},
       x,
       100,
       0},
      {"CatmullRomBetweenPoints",
       [] {
         // Halfway along the first span the weights are -1, 9, 9 and -1 sixteenths. The first
         // point stands in for its missing neighbour, so y is -100 / 16 = -6.25: the curve swings
         // out before it turns up.
         return CatmullRomBy::create(1, {{0, 0}, {100, 0}, {100, 100}});
       },
       {0.25f},
       y,
       -6.25f},
      {"CatmullRomByEndsOnLastOffset",
       [] {
         // The points are offsets from the start at (10, 20), so the last one ends at y = 20 +
         // 100.
         return Sequence::create(
             {MoveTo::create(0, {10, 20}), CatmullRomBy::create(1, {{0, 0}, {100, 0}, {100, 100}})});
       },
       {0.4f, 0.6f},
       y,
       120,
       0},
      {"CatmullRomToAbsolute",
       [] {
         // Two points make one span, with each end repeated as its own neighbour: (-40 + 9 * 40 +
         // 9 * 60 - 60) / 16 = 50.
         return CatmullRomTo::create(1, {{40, 0}, {60, 10}});
       },
       {0.5f},
       x,
       50},
      // Composites.
      {"LeftoverFlowsIntoNextPart",
       [] {
         // The first move uses 0.5 s of the single frame, and the remaining 0.25 s takes the
         // second one halfway.
         return Sequence::create({MoveBy::create(0.5f, right(100)), MoveBy::create(0.5f, {0, 100})});
       },
       {0.75f},
       y,
       50},
      {"SpawnHoldsShorterAtEnd",
       [] {
         // The shorter part ended at 0.5 s and must stay on its exact end value while the longer
         // one goes on.
         return Spawn::create({move100(), MoveBy::create(0.5f, {0, 100})});
       },
       {0.75f},
       y,
       100,
       0},
      {"SpawnRunsLonger",
       [] {
         return Spawn::create({move100(), MoveBy::create(0.5f, {0, 100})});
       },
       {0.75f},
       x,
       75},
      {"RepeatMidPass", [] { return Repeat::create(MoveBy::create(0.5f, right(10)), 3); }, {0.75f}, x, 15},
      {"RepeatStopsAfterLastPass",
       [] { return Repeat::create(MoveBy::create(0.5f, right(10)), 3); },
       {1.5f, 1},
       x,
       30,
       0},
      {"RepeatForeverCarriesLeftover",
       [] { return RepeatForever::create(MoveBy::create(1, right(10))); },
       {2.5f},
       x,
       25},
      {"RepeatForeverManyFrames",
       [] { return RepeatForever::create(MoveBy::create(1, right(10))); },
       {0.75f, 0.75f, 0.75f},
       x,
       22.5f},
  };
  return cases;
}

class ActionTiming : public EngineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, PropertyAfterFrames) {
  const TimingCase &c = GetParam();
  Node *node = Node::create();
  scene->addChild(node);
  node->runAction(c.make());
  for (float dt : c.frames)
    frame(dt);
  // Zero cannot be passed on as a tolerance of EXPECT_NEAR without losing its meaning as a plain
  // equality check, so it selects the other comparison.
  if (c.tolerance == 0)
    EXPECT_EQ(c.read(node), c.expected);
  else
    EXPECT_NEAR(c.read(node), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionTiming, ::testing::ValuesIn(timingCases()), tv::test::CaseName());

using ActionFrames = EngineTest;

// 60 frames of 1/60 s make a second: the action ends on the 60th frame, not the 61st.
TEST_F(ActionFrames, WholeSecondOfFramesEndsAOneSecondAction) {
  Node *node = Node::create();
  scene->addChild(node);
  int calls = 0;
  node->runAction(MoveBy::create(1, right(60)));
  node->runAction(Sequence::create({DelayTime::create(2), CallFunc::create([&] { ++calls; })}));
  step(1);
  // Compared exactly: the move has to be finished, not just close to its end. The one action still
  // running is the 2 s delay.
  EXPECT_EQ(node->getPositionX(), 60);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  step(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFrames, ActionsOfWholeFramesEndOnTheirLastFrame) {
  Node *node = Node::create();
  for (int frames = 1; frames <= 600; ++frames) {
    // The delay is stepped by hand, without a scene, for lengths from 1 frame to 600 (10 s). The
    // Ptr holds it, since no node runs it.
    Ptr<DelayTime> delay = DelayTime::create(frames / 60.f);
    delay->startWithTarget(node);
    for (int i = 1; i < frames; ++i)
      delay->step(1.f / 60);
    // One frame short it must still be running, and the next step must finish it, however much
    // rounding the sum of 1/60 has gathered. An assertion ends the test at the first length that
    // fails.
    ASSERT_FALSE(delay->isDone()) << frames;
    delay->step(1.f / 60);
    ASSERT_TRUE(delay->isDone()) << frames;
  }
}

TEST_F(ActionFrames, EasedMoveStartsAndEndsWhereThePlainOneDoes) {
  using Make = std::function<ActionEase *(ActionInterval *)>;
  std::vector<Make> eases = {
      [](ActionInterval *a) { return EaseExponentialIn::create(a); },
      [](ActionInterval *a) { return EaseExponentialOut::create(a); },
      [](ActionInterval *a) { return EaseExponentialInOut::create(a); },
      [](ActionInterval *a) { return EaseElasticIn::create(a); },
      [](ActionInterval *a) { return EaseElasticOut::create(a, 0.35f); },
      [](ActionInterval *a) { return EaseElasticInOut::create(a); },
      [](ActionInterval *a) { return EaseIn::create(a, 3); },
      [](ActionInterval *a) { return EaseOut::create(a, 3); },
  };
  for (std::size_t i = 0; i < eases.size(); ++i) {
    SCOPED_TRACE(i);
    Node *node = Node::create();
    // A start away from the origin shows that the curve is applied between the start and the goal.
    node->setPosition(5, 5);
    scene->addChild(node);
    ActionEase *eased = eases[i](MoveTo::create(0.5f, {-40, 90}));
    // Both ends must be exact. The plain curve 2^(10(t - 1)) would give about 0.001 at t = 0, and
    // the node would jump at the start.
    EXPECT_EQ(eased->ease(0), 0);
    EXPECT_EQ(eased->ease(1), 1);
    node->runAction(eased);
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(-40, 90));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

} // namespace
} // namespace tv
