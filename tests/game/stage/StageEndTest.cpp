// The end of a stage: the extra-steps offer, the win and its bonus, the results check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/anim/ArmatureAnimation.h"
#if TAVRIN_SDL
#include "engine/render/SdlRenderer.h"
#endif
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UIHelper.h"
#include "game/common/PlayMode.h"
#include "game/save/CareerData.h"
#include "protocol/GameNumbers.h"
#include "tests/game/stage/StageFlowFixture.h"
#include "tests/support/CaseName.h"

namespace {

// Brings a stage to the point where it ends: playStepStage() opens it with a chosen number of
// steps, and offerSteps() uses them up so that the offer appears. Gold goes through the save of
// the current mode, so m_iConOrLockMode must be set before setGold() and savedGold().
class StageEndTest : public StageFlowTest {
protected:
  // A step stage in play with `steps` left.
  void playStepStage(int steps) {
    g_bSkipIntro = true;
    open(1, 1);
    g_pGameTimer->m_iRemain = steps;
    g_pGameTimer->CountdownCallback(0); // redraws; takes one away
    // With 3 steps the callback above leaves 2, and this puts the 3 back.
    g_pGameTimer->m_iRemain = steps;
  }

  // The steps are used up on a still board: the offer of extra steps.
  void offerSteps() {
    // Setting the count directly charges no move; the board notices the empty count in the frames
    // that follow and puts up the offer, recognised by its ok button.
    g_pGameTimer->m_iRemain = 0;
    frame();
    frame();
    ASSERT_TRUE(isTargetVisible("ok_Button"));
  }

  // Looks for the badge inside the offer and then for the label inside the badge. An empty string
  // means that no text label was found, which differs from each two-digit value the tests expect.
  static std::string countdownShown() {
    tv::Node *badge = tv::ui::seekWidgetByTag(g_pGameLogic->m_pBuyDialog, 1780);
    auto *label = dynamic_cast<tv::ui::TextAtlas *>(tv::ui::seekWidgetByTag(badge, 1795));
    return label ? label->getString() : "";
  }

  void setGold(int gold) {
    player.m_iGold = gold;
    if (m_iConOrLockMode == 1)
      player.UpDataGoldOnline("G");
    else
      player.UpDateGoleData(false);
  }

  // Loads the gold again before returning it, so the tests compare what was saved and not what
  // setGold() left in the field.
  int savedGold() {
    if (m_iConOrLockMode == 1)
      player.LoadGoldOnline("G");
    else
      player.LoadOtherDataToSql();
    return player.m_iGold;
  }
};

TEST_F(StageEndTest, TheOfferCountsDownFromFiveAndTheStageEndsOneSecondAfterZero) {
  playStepStage(3);
  offerSteps();
  ASSERT_TRUE(isTargetVisible("ok_Button"));
  EXPECT_TRUE(isPuase);
  // The first entry is read before any time passes, so five steps give six entries, from 05 to 00.
  std::vector<std::string> shown{countdownShown()};
  for (int second = 1; second <= 5; ++second) {
    step(1.0f);
    shown.push_back(countdownShown());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"05", "04", "03", "02", "01", "00"}));
  EXPECT_FALSE(g_pGameLogic->m_bStageOver);
  // The stage outlives the 00 by one second: it is still open after five seconds and over after
  // six.
  step(1.0f);
  EXPECT_TRUE(g_pGameLogic->m_bStageOver);
  EXPECT_FALSE(isPuase);
  EXPECT_FALSE(isTargetVisible("ok_Button"));
  EXPECT_FALSE(g_pGameLogic->m_bResultShown);
  // The results come one second after the end; the extra 0.05 leaves a few frames of margin.
  step(1.05f);
  EXPECT_TRUE(resultsShown()) << "declined by silence: the results follow a second later";
  EXPECT_FALSE(isCleaRance);
}

// Buying five steps for 30 gold, in both modes.
class BuyStepsTest : public StageEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(BuyStepsTest, ThirtyGoldBuysFiveStepsAndTwentyNineBuysNothing) {
  // Must come first, because opening the stage and storing the gold both depend on the mode.
  m_iConOrLockMode = GetParam();
  playStepStage(3);
  setGold(29);
  offerSteps();
  ASSERT_TRUE(tap("ok_Button"));
  EXPECT_EQ(savedGold(), 29);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 0);
  EXPECT_TRUE(isTargetVisible("ok_Button")) << "the offer stays and keeps counting";
  // The refused tap neither closed the offer nor restarted its countdown, so one second later it
  // reads 04.
  step(1.0f);
  EXPECT_EQ(countdownShown(), "04");

  // The gold is raised while the same offer is still up; the price of 30 then leaves exactly 0.
  setGold(30);
  ASSERT_TRUE(tap("ok_Button"));
  EXPECT_EQ(savedGold(), 0);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 5);
  EXPECT_TRUE(g_pGameLogic->m_bStepsBought);
  EXPECT_FALSE(isPuase);
  EXPECT_FALSE(g_pGameLogic->m_bStageOver) << "play goes on";
  EXPECT_FALSE(isTargetVisible("ok_Button"));
  EXPECT_EQ(careerdata[23], 2);
  // Longer than the six seconds an unpaid offer takes to end the stage, so a countdown still
  // running would be caught.
  step(8.0f);
  EXPECT_FALSE(g_pGameLogic->m_bStageOver) << "paying stopped the countdown";
}

INSTANTIATE_TEST_SUITE_P(Modes, BuyStepsTest, ::testing::Values(1, 2));

#if TAVRIN_SDL // drawn by the software renderer, which a build without SDL (a phone's) has not
// The share of the pixels in `box` (design units) that differ between two frames.
double changed(tv::OffscreenRenderer &a, tv::OffscreenRenderer &b, tv::Rect box) {
  int differ = 0, all = 0;
  for (int y = int(box.minY()); y < int(box.maxY()); y += 2)
    for (int x = int(box.minX()); x < int(box.maxX()); x += 2) {
      tv::Color4B p = a.pixel(x, 614 - y), q = b.pixel(x, 614 - y);
      differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
      ++all;
    }
  return all ? double(differ) / all : 0;
}

// Too little gold: the low-gold picture shows over the offer, in both modes, and the offer stays.
class LowGoldTest : public StageEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(LowGoldTest, TheLowGoldPictureIsDrawnAboveTheOffer) {
  m_iConOrLockMode = GetParam();
  playStepStage(3);
  setGold(29);
  offerSteps();
  step(2.0f); // the dialogue has dropped into place
  tv::OffscreenRenderer before(1024, 615), after(1024, 615);
  ASSERT_TRUE(before.ok() && after.ok());
  before.renderer().render(*scene);
  ASSERT_TRUE(tap("ok_Button"));
  after.renderer().render(*scene);
  tv::Node *notice = scene->getChildByName("notice");
  ASSERT_NE(notice, nullptr) << "no low-gold picture";
  EXPECT_TRUE(isTargetVisible("ok_Button"));
  // Where the picture lies over the dialogue, the dialogue no longer shows.
  tv::Rect dialogue = g_pGameLogic->m_pBuyDialog->getBoundingBox();
  dialogue.origin = g_pGameLogic->m_pBuyDialog->getParent()->convertToWorldSpace(dialogue.origin);
  tv::Rect picture = notice->getBoundingBox();
  float x0 = std::max(picture.minX(), dialogue.minX()), x1 = std::min(picture.maxX(), dialogue.maxX());
  float y0 = std::max(picture.minY(), dialogue.minY()), y1 = std::min(picture.maxY(), dialogue.maxY());
  ASSERT_TRUE(x1 - x0 > 40 && y1 - y0 > 20) << "the picture is not over the dialogue";
  tv::Rect over(x0, y0, x1 - x0, y1 - y0);
  EXPECT_GT(changed(before, after, over), 0.3);
}

INSTANTIATE_TEST_SUITE_P(Modes, LowGoldTest, ::testing::Values(1, 2));
#endif

TEST_F(StageEndTest, DecliningTheOfferReachesTheResultsNotCleared) {
  playStepStage(3);
  offerSteps();
  ASSERT_TRUE(tap("cancel_Button"));
  // The character's defeat plays first; the countdown's end comes in any case.
  step(7.5f);
  EXPECT_TRUE(resultsShown());
  EXPECT_FALSE(isCleaRance);
}

// A step stage lost by a declined offer or by a broken limit: the character's defeat is
// played to its end before the results come.
struct Defeat {
  friend void PrintTo(const Defeat &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  bool declined; // else a limit goal broken
};

class DefeatTest : public StageEndTest, public ::testing::WithParamInterface<Defeat> {};

TEST_P(DefeatTest, TheResultsWaitForTheDefeatToBePlayedToItsEnd) {
  playStepStage(3);
  if (GetParam().declined) {
    offerSteps();
    step(4.0f); // late: the countdown would end before the defeat does
    ASSERT_TRUE(tap("cancel_Button"));
  } else {
    g_pGameLogic->StepDieAnimation();
  }
  ASSERT_TRUE(g_pGameMenu->IsPlaying({"die", "smg_die"}));
  tv::ArmatureAnimation *defeat = g_pGameMenu->m_pPeople->getAnimation();
  bool seenToItsEnd = false;
  for (int f = 0; f < 60 * 10 && !resultsShown(); ++f) {
    seenToItsEnd = seenToItsEnd || defeat->isComplete();
    frame();
  }
  ASSERT_TRUE(resultsShown());
  EXPECT_TRUE(seenToItsEnd) << "the results came before the defeat had played";
  EXPECT_FALSE(isCleaRance);
}

INSTANTIATE_TEST_SUITE_P(Losses, DefeatTest,
                         ::testing::Values(Defeat{"Declined", true}, Defeat{"LimitBroken", false}),
                         tv::test::CaseName());

TEST_F(StageEndTest, AWonStepStageScoresEachStepLeftAndStrikesWithThemOneByOne) {
  playStepStage(4);
  step(0.5f);
  int before = g_pGameLogic->m_iStageScore;
  g_pGameLogic->StepWinAnimation();
  EXPECT_TRUE(isCleaRance);
  frame();
  // The whole bonus is booked at once, before any step is used: 4 steps at 2000 each make 8000.
  EXPECT_EQ(g_pGameLogic->m_iStageScore, before + 4 * 2000);

  // The strikes use the steps every 0.5 s once the bonus, the specials and the shots are done.
  std::vector<double> used; // seconds at which a step went
  int remain = 4;
  // At 60 frames a second this allows 30 seconds, so a bonus that stalls ends in a failed check
  // and not in an endless loop.
  for (int f = 0; f < 60 * 30 && remain > 0; ++f) {
    frame();
    if (g_pGameTimer->m_iRemain < remain) {
      remain = g_pGameTimer->m_iRemain;
      used.push_back(f / 60.0);
    }
  }
  ASSERT_EQ(used.size(), 4u);
  // Four strikes leave three gaps. The tolerance of 0.02 is a little more than one frame, 1/60 or
  // about 0.017 seconds, which is the precision of the measured times.
  for (std::size_t i = 1; i < used.size(); ++i)
    EXPECT_NEAR(used[i] - used[i - 1], 0.5, 0.02);
  EXPECT_GT(g_pGameLogic->m_iStageScore, before + 8000) << "each strike books what it clears";
}

// The points for the steps left stop at the score's cap like every other points.
struct StepBonus {
  friend void PrintTo(const StepBonus &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  int before, after; // the score before and after the bonus for 4 steps
};

class StepBonusTest : public StageEndTest, public ::testing::WithParamInterface<StepBonus> {};

TEST_P(StepBonusTest, TheStepsLeftScoreUpToTheCap) {
  playStepStage(4);
  step(0.5f);
  g_pGameLogic->m_iStageScore = GetParam().before;
  g_pGameLogic->StepWinAnimation();
  frame();
  EXPECT_EQ(g_pGameLogic->m_iStageScore, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Scores, StepBonusTest,
                         ::testing::Values(StepBonus{"FarBelowTheCap", 1000, 9000},
                                           StepBonus{"ReachingTheCap", kMaxScore - 8000, kMaxScore},
                                           StepBonus{"PastTheCap", kMaxScore - 7999, kMaxScore},
                                           StepBonus{"AtTheCap", kMaxScore, kMaxScore}),
                         tv::test::CaseName());

TEST_F(StageEndTest, SpecialGemsAreDetonatedBeforeAnyShotIsFired) {
  playStepStage(2);
  step(0.5f);
  // Two special gems of different kinds are placed by hand, so that there is something to detonate
  // before the shots.
  g_pGameLogic->SetGemKind(GameLogic::GemAt(2, 2), 15);
  g_pGameLogic->SetGemKind(GameLogic::GemAt(5, 4), 13);
  g_pGameLogic->StepWinAnimation();
  bool checked = false;
  for (int f = 0; f < 60 * 20 && !checked; ++f) {
    frame();
    // The check is made in the first frame that reports the shots as started; later the shots
    // themselves might have cleared the gems. The flag makes the test fail if that frame never
    // comes.
    if (g_pGameLogic->m_bBulletsStarted) {
      EXPECT_EQ(g_pGameLogic->GetStonesNum(13), 0);
      EXPECT_EQ(g_pGameLogic->GetStonesNum(15), 0);
      checked = true;
    }
  }
  EXPECT_TRUE(checked) << "the shots never started";
}

// A time stage ends by its timer; the results decide the clearance by the one-star score.
class TimeStageEndTest : public StageEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(TimeStageEndTest, ClearedFromTheOneStarScoreOn) {
  g_bSkipIntro = true;
  open(1, 4);
  ASSERT_NE(gCurrentcheckpoint.iTime, 0);
  int oneStar = gCurrentcheckpoint.iOneStarScore;
  // The parameters are -1 and 0, one point below the limit and exactly on it, so the limit itself
  // counts as cleared.
  g_pGameLogic->m_iStageScore = oneStar + GetParam();
  g_pGameLogic->m_bStageOver = true;
  g_pGameLogic->TimesUpAnimation(g_pGameMenu, {});
  step(0.1f);
  ASSERT_TRUE(resultsShown());
  EXPECT_EQ(iGameCount, oneStar + GetParam());
  EXPECT_EQ(isCleaRance, GetParam() >= 0);
}

INSTANTIATE_TEST_SUITE_P(Scores, TimeStageEndTest, ::testing::Values(-1, 0));

// The whole road from the timer's last second: the win, the bonus on the HUD's bullet bar,
// the closing dialogue when the stage has one, the results.
TEST_F(StageEndTest, AWonTimeStageGoesFromItsLastSecondThroughItsBonusToTheResults) {
  g_bSkipIntro = true;
  open(1, 4);
  ASSERT_NE(gCurrentcheckpoint.iTime, 0);
  g_pGameLogic->m_iStageScore = gCurrentcheckpoint.iOneStarScore;
  g_pGameTimer->m_iRemain = 1;
  step(1.2f);
  ASSERT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kTimeWon);
  for (int i = 0; i < 60 && !resultsShown(); ++i) {
    tapThrough();
    step(0.5f);
  }
  ASSERT_TRUE(resultsShown());
  EXPECT_TRUE(isCleaRance);
  EXPECT_GE(iGameCount, gCurrentcheckpoint.iOneStarScore);
}

TEST_F(StageEndTest, TheResultsWaitForTheBoardToSettle) {
  playStepStage(3);
  GameLogic *board = g_pGameLogic;
  board->m_bResultShown = true; // so that no bonus starts
  board->m_bBonusAllowed = true;
  board->m_bStageOver = true;
  // A single moving gem is enough to hold the results back for half a second; once it rests, one
  // frame brings them.
  GameLogic::GemAt(3, 3)->m_bMoving = true;
  step(0.5f);
  EXPECT_FALSE(resultsShown());
  GameLogic::GemAt(3, 3)->m_bMoving = false;
  frame();
  EXPECT_TRUE(resultsShown());
}

TEST_F(StageEndTest, TheShootingHintGoesAfterFifteenSeconds) {
  g_bSkipIntro = true;
  open(1, 1);
  ASSERT_NE(g_pGameLogic->m_pShootHint, nullptr);
  // 14.9 and then 0.2 seconds put the two checks on either side of the 15-second mark.
  step(14.9f);
  EXPECT_NE(g_pGameLogic->m_pShootHint, nullptr);
  step(0.2f);
  EXPECT_EQ(g_pGameLogic->m_pShootHint, nullptr);
}

TEST_F(StageEndTest, OnlyTheFirstFiveStagesOfTheFirstPageShowTheShootingHint) {
  g_bSkipIntro = true;
  // The sixth stage is the first one past the range.
  open(1, 6);
  EXPECT_EQ(g_pGameLogic->m_pShootHint, nullptr);
}

TEST_F(StageEndTest, TheAngleOfAFlyingEffect) {
  // The angle is in degrees and grows clockwise with y pointing up: down to the right is 45 and
  // straight up is 270. Straight right comes out as 360 and not 0, while two equal points give
  // exactly 0.
  EXPECT_NEAR(GameLogic::getAngel({0, 0}, {10, 0}), 360, 1e-3);
  EXPECT_NEAR(GameLogic::getAngel({0, 10}, {10, 0}), 45, 1e-3);
  EXPECT_NEAR(GameLogic::getAngel({0, 0}, {0, 10}), 270, 1e-3);
  EXPECT_EQ(GameLogic::getAngel({3, 3}, {3, 3}), 0) << "no direction, no turn";
}

} // namespace

namespace {

TEST_F(StageEndTest, ALossByALimitGoalPlaysTheDefeatOnceAndGoesToTheResultsWithoutBonus) {
  // Steps are left over on purpose: a win would book 6 × 2000 for them, so a bonus given by
  // mistake would show in the score.
  playStepStage(6);
  step(0.5f);
  int score = g_pGameLogic->m_iStageScore;
  g_pGameLogic->StepDieAnimation();
  EXPECT_TRUE(g_pGameMenu->IsPlaying({"die", "smg_die"}));
  g_pGameLogic->StepDieAnimation(); // a second broken limit changes nothing
  EXPECT_TRUE(g_pGameLogic->m_bResultShown);
  for (int f = 0; f < 60 * 10 && !resultsShown(); ++f) {
    // Compared before each frame until the results appear, so even a passing change of the score
    // is caught.
    EXPECT_EQ(g_pGameLogic->m_iStageScore, score) << "no bonus for a lost stage";
    frame();
  }
  EXPECT_TRUE(resultsShown()) << "the defeat's end hands over";
  EXPECT_FALSE(isCleaRance);
  EXPECT_EQ(iGameCount, score);
}

} // namespace
