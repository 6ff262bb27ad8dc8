/*
 * Compares the polygon a ProgressTimer leaves visible at a given percentage with points worked out
 * by hand. The fixture wraps a sprite of a 100 × 100 picture, so one percent of a side is one
 * unit. Radial fans start at the centre, bars are four-cornered rectangles. Cases inside one test
 * share a timer, so each sets the properties it depends on.
 */
#include "SceneTestSupport.h"

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace tv::test {
namespace {

using Points = std::vector<Vec2>;

// Order counts: the right corners started from another point fail. The size check returns from
// this helper alone, before the loop could read past the shorter list.
void expectPoints(const Points &actual, const Points &expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-2) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-2) << "point " << i;
  }
}

class ProgressTimerTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    writePng("UI/main/main_time_icon.png", 100, 100);
    timer = ProgressTimer::create(Sprite::create("UI/main/main_time_icon.png"));
    ASSERT_NE(timer, nullptr);
  }
  ProgressTimer *timer = nullptr;
};

TEST_F(ProgressTimerTest, WrapsItsSpriteAndPassesItTheTint) {
  EXPECT_EQ(timer->getContentSize(), Size(100, 100));
  EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);
  EXPECT_EQ(timer->getPercentage(), 0);
  EXPECT_TRUE(timer->getVisiblePolygon().empty());
  timer->setColor({17, 255, 255});
  EXPECT_EQ(timer->getSprite()->getColor(), (Color3B{17, 255, 255}));
  EXPECT_EQ(timer->getDisplayedColor(), (Color3B{17, 255, 255}));
  EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, PercentageIsClampedToTheRange) {
  struct Case {
    float set, expected;
  } cases[] = {{-5, 0}, {0, 0}, {37.5f, 37.5f}, {100, 100}, {250, 100}};
  for (const Case &c : cases) {
    timer->setPercentage(c.set);
    EXPECT_EQ(timer->getPercentage(), c.expected) << "set " << c.set;
  }
}

// A fan lists the centre, the twelve o'clock point, the corners already swept and the point where
// the moving edge leaves the picture. At 50% the edge has passed (100, 100) and (100, 0) and ends
// at (50, 0). Reverse mirrors x about the centre. A full turn lists (50, 100) twice.
TEST_F(ProgressTimerTest, RadialSliceGrowsClockwiseFromTwelveOClock) {
  struct Case {
    float percentage;
    bool reverse;
    Points fan;
  } cases[] = {
      {25, false, {{50, 50}, {50, 100}, {100, 100}, {100, 50}}},
      {50, false, {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {50, 0}}},
      // 72°: the edge leaves through the right side, 50 × cot 72° above the centre.
      {20, false, {{50, 50}, {50, 100}, {100, 100}, {100, 66.246f}}},
      {25, true, {{50, 50}, {50, 100}, {0, 100}, {0, 50}}},
      {75, true, {{50, 50}, {50, 100}, {0, 100}, {0, 0}, {100, 0}, {100, 50}}},
      {100, false, {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}, {50, 100}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.percentage << "% reverse " << c.reverse);
    timer->setReverseDirection(c.reverse);
    timer->setPercentage(c.percentage);
    expectPoints(timer->getVisiblePolygon(), c.fan);
  }
}

TEST_F(ProgressTimerTest, RadialSliceTurnsAroundTheMidpoint) {
  // The midpoint is a fraction of the size, so 0.25 puts the centre at x = 25.
  timer->setMidpoint({0.25f, 0.5f});
  timer->setPercentage(25);
  expectPoints(timer->getVisiblePolygon(), {{25, 50}, {25, 100}, {100, 100}, {100, 50}});
  timer->setPercentage(12.5f); // 45°: the edge meets the top side 50 units right of the centre
  expectPoints(timer->getVisiblePolygon(), {{25, 50}, {25, 100}, {75, 100}});
}

// An axis with rate 1 grows with the percentage, one with rate 0 stays at full length. The
// midpoint splits the missing part: at 40% with midpoint 1 the 60 missing units lie on the left,
// at 50% with midpoint 0.5 there are 25 on each side.
TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongTheChangingAxes) {
  timer->setType(ProgressTimer::Type::Bar);
  struct Case {
    Vec2 midpoint, rate;
    float percentage;
    Points rect;
  } cases[] = {
      {{0, 0.5f}, {1, 0}, 40, {{0, 0}, {40, 0}, {40, 100}, {0, 100}}},      // left to right
      {{1, 0.5f}, {1, 0}, 40, {{60, 0}, {100, 0}, {100, 100}, {60, 100}}},  // right to left
      {{0.5f, 1}, {0, 1}, 25, {{0, 75}, {100, 75}, {100, 100}, {0, 100}}},  // from the top down
      {{0.5f, 0.5f}, {1, 1}, 50, {{25, 25}, {75, 25}, {75, 75}, {25, 75}}}, // from the centre
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "rate " << c.rate.x << "," << c.rate.y << " at " << c.percentage);
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setPercentage(c.percentage);
    expectPoints(timer->getVisiblePolygon(), c.rect);
  }
  timer->setPercentage(0);
  EXPECT_TRUE(timer->getVisiblePolygon().empty());
}

} // namespace
} // namespace tv::test
