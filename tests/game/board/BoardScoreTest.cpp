#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/LoadingBar.h"
#include "engine/ui/UIHelper.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/support/CaseName.h"

namespace {

class ScoreTest : public BoardTest {
protected:
  // The displayed values of the next `frames` frames.
  std::vector<int> shown(int frames) {
    // Read after each frame, so the first value already includes one step of the display.
    std::vector<int> values;
    for (int i = 0; i < frames; ++i) {
      frame();
      values.push_back(g_pGameLogic->DisplayedScore());
    }
    return values;
  }

  // A time stage of 60 s with the star thresholds 1000, 2000, 3000.
  void openTimeStage() {
    gCurrentcheckpoint.iTime = 60;
    open();
    setGrid(quietGrid());
  }

  static tv::ui::Widget *taskWidget(const char *name) {
    // The right panel lies two levels below the root of the layout. The search starts there and is
    // then narrowed to the task panel.
    tv::Node *root = g_pGameLogic->m_pRightPanel->getParent()->getParent();
    return tv::ui::seekWidgetByName(tv::ui::seekWidgetByName(root, "task_Panel"), name);
  }
};

TEST_F(ScoreTest, TheDisplayRunsUpByATenthOfTheDistanceThenByOnesAndEndsOnTheScore) {
  open();
  setGrid(quietGrid());
  g_pGameLogic->CountChange(1000);
  std::vector<int> values = shown(60);
  ASSERT_GE(values.size(), 3u);
  // Each step is a tenth of what is left: 1000 / 10 gives 100, 900 / 10 gives 190, and 810 / 10
  // gives 271.
  EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 3), (std::vector<int>{100, 190, 271}));
  std::vector<int> tail;
  // Repeats are dropped, because the display stands still after reaching the score and would fill
  // the list with 1000.
  for (int v : values)
    if (v > 990 && (tail.empty() || tail.back() != v))
      tail.push_back(v);
  // Below a distance of ten a tenth rounds down to zero, so the display goes on by ones. From 998
  // it goes straight to 1000 and 999 is not shown.
  EXPECT_EQ(tail, (std::vector<int>{991, 992, 993, 994, 995, 996, 997, 998, 1000}));
  EXPECT_EQ(values.back(), 1000);
}

TEST_F(ScoreTest, TheCappedScoreRunsUpToEightNinesOnTheDigits) {
  open();
  setGrid(quietGrid());
  GameLogic *board = g_pGameLogic;
  // Two of these make 4,000,000,000, above the 2,147,483,647 an int can hold. The cap of eight
  // nines also matches the eight digit sprites.
  board->CountChange(2000000000);
  board->CountChange(2000000000); // would overflow an int without the cap
  EXPECT_EQ(board->m_iStageScore, 99999999);
  shown(300);
  EXPECT_EQ(board->DisplayedScore(), 99999999);
  for (tv::Sprite *digit : board->m_pScoreDigits) {
    ASSERT_TRUE(digit);
    EXPECT_TRUE(digit->isVisible());
    // The digits lie side by side in the texture, 25 px each, so a nine starts at 225.
    EXPECT_FLOAT_EQ(digit->getTextureRect().origin.x, 25 * 9);
  }
}

TEST_F(ScoreTest, LeadingZeroesOfTheDigitsAreHiddenAndTheLastDigitAlwaysShows) {
  open();
  setGrid(quietGrid());
  GameLogic *board = g_pGameLogic;
  board->DrawScoreImage(0);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(board->m_pScoreDigits[i]->isVisible(), i == 7) << i;
  board->DrawScoreImage(30405);
  // 30405 is padded to 00030405. The first three zeroes are hidden, while those at index 4 and 6
  // lie inside the number and must show.
  const float digits[8] = {0, 0, 0, 3, 0, 4, 0, 5};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(board->m_pScoreDigits[i]->isVisible(), i >= 3) << i;
    EXPECT_FLOAT_EQ(board->m_pScoreDigits[i]->getTextureRect().origin.x, 25 * digits[i]) << i;
  }
}

// One popup record, the rating at that moment and the number of sprites it must add.
struct Popup {
  friend void PrintTo(const Popup &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  int value; // packed: score above the low 16 bits
  int gems;
  int rating;
  int sprites; // what the popup adds to the board
};

class PopupTest : public ScoreTest, public testing::WithParamInterface<Popup> {};

TEST_P(PopupTest, PointsTheExtraIconAndTheRatingBadge) {
  const Popup &p = GetParam();
  open();
  setGrid(quietGrid());
  GameLogic *board = g_pGameLogic;
  ShowScore record;
  record.m_iValue = p.value;
  record.m_iNum = p.gems;
  board->m_iRating = p.rating;
  board->m_iMatchNum = 3;
  // The board already has children of its own, so only the difference is compared.
  size_t before = board->getChildrenCount();
  board->RayCallback(300, 300, &record);
  EXPECT_EQ(board->getChildrenCount() - before, static_cast<size_t>(p.sprites));
  // A badge spends the rating.
  bool badge = p.rating >= 1 && (p.value >> 16) >= 1;
  // Without points there is no badge, and the rating must then survive for a later popup, as in
  // the row with value 0 and rating 1.
  EXPECT_EQ(board->m_iRating, badge ? 0 : p.rating);
}

// The sprite counts add up from digits, icon and badge: 300 gives three digits, 1000 with five
// gems four digits and the icon, and a rating adds one. At 10000 the digits are left out and the
// icon remains.
INSTANTIATE_TEST_SUITE_P(Values, PopupTest,
                         testing::Values(Popup{"CrossFirstArmShowsNothing", 0, 3, 1, 0},
                                         Popup{"LineOfThree", (300 << 16) | 3, 3, 0, 3},
                                         Popup{"LineOfFourHasNoIcon", (600 << 16) | 4, 4, 0, 3},
                                         Popup{"LineOfFiveHasTheIcon", (1000 << 16) | 5, 5, 0, 5},
                                         Popup{"PerfectBadge", (300 << 16) | 3, 3, 1, 4},
                                         Popup{"GoodBadge", (300 << 16) | 3, 3, 3, 4},
                                         Popup{"TenThousandShowsNoDigits", (10000 << 16) | 9, 9, 0, 1}),
                         tv::test::CaseName());

TEST_F(ScoreTest, AStarMarkPlaysOncePerStageAndIsSkippedWhenItsBandIsJumped) {
  openTimeStage();
  GameLogic *board = g_pGameLogic;
  EXPECT_TRUE(taskWidget("up_ProgressBar")->isVisible());
  // 2500 lies between the second and the third threshold, so the first mark is passed without
  // being played.
  board->CountChange(2500); // jumps over the one-star band
  EXPECT_FALSE(board->m_bStar1Shown);
  EXPECT_TRUE(board->m_bStar2Shown);
  EXPECT_FLOAT_EQ(dynamic_cast<tv::ui::LoadingBar *>(taskWidget("up_ProgressBar"))->getPercent(),
                  2500.0f / 3000 * 100);
  // At 3500 the third mark plays. The first stays unplayed, since a skipped mark is not made up
  // for later.
  board->CountChange(1000);
  EXPECT_TRUE(board->m_bStar3Shown);
  EXPECT_FALSE(board->m_bStar1Shown);
  // Without the star effect among the assets the mark is filled at once.
  EXPECT_TRUE(tv::ui::seekWidgetByName(taskWidget("star3_Image"), "full_Image")->isVisible());
  EXPECT_FALSE(tv::ui::seekWidgetByName(taskWidget("star1_Image"), "full_Image")->isVisible());
}

// A time stage's star marks: exactly a threshold earns its star.
struct StarBand {
  friend void PrintTo(const StarBand &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  int score;
  int star; // the mark that plays, 0 for none
};

class StarBandTest : public ScoreTest, public testing::WithParamInterface<StarBand> {};

TEST_P(StarBandTest, TheMarkOfTheBandTheScoreIsInPlays) {
  openTimeStage();
  GameLogic *board = g_pGameLogic;
  board->CountChange(GetParam().score);
  const bool shown[] = {board->m_bStar1Shown, board->m_bStar2Shown, board->m_bStar3Shown};
  for (int star = 1; star <= 3; ++star)
    EXPECT_EQ(shown[star - 1], star == GetParam().star) << "star " << star;
}

INSTANTIATE_TEST_SUITE_P(Scores, StarBandTest,
                         testing::Values(StarBand{"JustBelowOne", 999, 0}, StarBand{"ExactlyOne", 1000, 1},
                                         StarBand{"JustBelowTwo", 1999, 1}, StarBand{"ExactlyTwo", 2000, 2},
                                         StarBand{"JustBelowThree", 2999, 2},
                                         StarBand{"ExactlyThree", 3000, 3}),
                         tv::test::CaseName());

TEST_F(ScoreTest, StarMarksSitOnTheBarAtTheirThresholds) {
  openTimeStage();
  float width = taskWidget("down_Image")->getContentSize().width;
  for (int star = 1; star <= 3; ++star) {
    tv::ui::Widget *mark = taskWidget(("star" + std::to_string(star) + "_Image").c_str());
    EXPECT_TRUE(mark->isVisible());
    // The thresholds are spread over nine tenths of the bar: star 1 of 3 sits at 0.3 of the width
    // and star 3 at 0.9, each moved right by half a mark.
    EXPECT_FLOAT_EQ(mark->getPositionX(), star / 3.0f * width * 0.9f + mark->getContentSize().width / 2);
  }
}

TEST_F(ScoreTest, AStepStageShowsNoStarMarksHoweverHighTheScore) {
  open();
  setGrid(quietGrid());
  // Far above 3000, the highest threshold of the time stage, so the missing marks are due to the
  // kind of stage and not to a low score.
  g_pGameLogic->CountChange(50000);
  EXPECT_FALSE(g_pGameLogic->m_bStar1Shown || g_pGameLogic->m_bStar2Shown || g_pGameLogic->m_bStar3Shown);
  EXPECT_FALSE(taskWidget("star1_Image")->isVisible());
}

TEST_F(ScoreTest, TheGaugeStandsStillOnceTheLimitIsUsedUp) {
  open();
  setGrid(quietGrid());
  // Set after open, so the board starts as usual and then finds nothing left of its limit; the bar
  // must keep its position despite the increase.
  g_pGameTimer->m_iRemain = 0;
  g_pGameLogic->ReikiIncrease(8);
  EXPECT_FLOAT_EQ(g_pGameLogic->m_pReikiBar->getPositionY(), 1);
}

// The point digits on the board: sprites cut 22.4 × 34 from the popup strip.
std::vector<tv::Node *> pointDigits() {
  std::vector<tv::Node *> digits;
  for (tv::Node *child : g_pGameLogic->getChildren())
    if (auto *sprite = dynamic_cast<tv::Sprite *>(child);
        sprite && std::fabs(sprite->getContentSize().width - 22.4f) < 0.01f &&
        sprite->getContentSize().height == 34)
      digits.push_back(child);
  return digits;
}

// The digits on show, left to right, read from their cells in the strip.
std::string shownPoints() {
  std::vector<tv::Node *> digits = pointDigits();
  std::sort(digits.begin(), digits.end(),
            [](tv::Node *a, tv::Node *b) { return a->getPositionX() < b->getPositionX(); });
  std::string text;
  for (tv::Node *digit : digits)
    text += static_cast<char>(
        '0' + std::lround(static_cast<tv::Sprite *>(digit)->getTextureRect().origin.x / 22.4f));
  return text;
}

// Two digits of different popups (a popup's digits share their height) that cover each other.
bool popupsOverlap() {
  std::vector<tv::Node *> digits = pointDigits();
  for (tv::Node *a : digits)
    for (tv::Node *b : digits) {
      if (std::fabs(a->getPositionY() - b->getPositionY()) < 0.01f)
        continue;
      tv::Rect ra = a->getBoundingBox(), rb = b->getBoundingBox();
      if (ra.maxX() > rb.minX() + 1 && rb.maxX() > ra.minX() + 1 && ra.maxY() > rb.minY() + 1 &&
          rb.maxY() > ra.minY() + 1)
        return true;
    }
  return false;
}

TEST_F(BoardTest, PointPopupsAtOnePlaceNeverCoverEachOthersDigits) {
  // The badge as wide as the game's: three side by side would pile up.
  board_assets::writePng(assets.path(), "UI/Countdown/main_koncking_icon.png", 360, 120, 0xff00ff);
  open();
  setGrid(gridWith({{2, 3, "13"}, {2, 2, "20"}, {2, 4, "20"}}));
  // The last match's popup record shows again at the four-star's burst, where the four-star's
  // own 200 shows as it goes; a five-star's strike a moment later shows its points there too.
  SScore->m_iValue = (150 << 16) | 5;
  SScore->m_iNum = 5; // a line of five: each popup brings the "amazing" badge
  tap(centre(2, 3));
  // At each of the three cells the burst's 150 and the cell's own 200 show as one sum.
  EXPECT_EQ(shownPoints(), "350350350") << "popups that would cover each other show as one sum";
  std::vector<tv::Node *> badges;
  for (tv::Node *child : g_pGameLogic->getChildren())
    if (child->getScale() == 0.5f && dynamic_cast<tv::Sprite *>(child))
      badges.push_back(child);
  ASSERT_FALSE(badges.empty());
  for (tv::Node *a : badges)
    for (tv::Node *b : badges)
      EXPECT_TRUE(a == b || !a->getBoundingBox().intersects(b->getBoundingBox())) << "badges piled up";
  for (int frames = 0; frames < 60; ++frames) {
    ASSERT_FALSE(popupsOverlap()) << "frame " << frames;
    if (frames == 10)
      g_pGameLogic->RayCallback(static_cast<int>(centre(2, 3).x), static_cast<int>(centre(2, 3).y), SScore);
    frame();
  }
}

} // namespace
