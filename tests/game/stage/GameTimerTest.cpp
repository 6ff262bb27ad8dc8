/*
 * Runs the stage timer in both kinds of stage. In a time stage passing seconds take from
 * m_iRemain; in a step stage only CountdownCallback does, once for a move. At zero the timer
 * weighs score or goals, and the outcome is read from the menu's character state. The double
 * period holds the count still in between. Stage limits are set before open(), while counters are
 * often overwritten later to jump close to an end.
 */
#include <gtest/gtest.h>

#include "engine/res/Texture2D.h"
#include "engine/ui/ImageView.h"
#include "tests/game/stage/StageFixture.h"

namespace {

using GameTimerTest = StageTest;

// The digit a picture shows: its cell in the 24-pixel strip.
int digit(tv::Sprite *picture) {
  // An origin at 48 is the third cell, digit 2. A missing picture gives -1, so it cannot pass for
  // a 0.
  return picture ? static_cast<int>(picture->getTextureRect().origin.x / 24) : -1;
}

TEST_F(GameTimerTest, TimeStageCountsSecondsInDigitsAndWarnsOverTheLastFive) {
  // 125 seconds read as 2:05, and one second later as 2:04.
  timeStage(125);
  // 0 means sound on, despite the name; with it off the list of effects would stay empty.
  isSoundOpen = 0;
  open();
  GameTimer &timer = *g_pGameTimer;
  EXPECT_EQ(digit(timer.m_pMinuteDigit), 2);
  EXPECT_EQ(digit(timer.m_pTenDigit), 0);
  EXPECT_EQ(digit(timer.m_pUnitDigit), 5);
  ASSERT_NE(timer.m_pColon, nullptr);
  step(1.0f);
  EXPECT_EQ(timer.m_iRemain, 124);
  EXPECT_EQ(digit(timer.m_pMinuteDigit), 2);
  EXPECT_EQ(digit(timer.m_pUnitDigit), 4);
  EXPECT_TRUE(effects().empty());

  // From 6 left, each tick names the number it leaves; the last one plays nothing.
  timer.m_iRemain = 6;
  // Five ticks take the count from 6 to 1 and play five, four, three, two, one. The sixth, to 0,
  // adds no sound, so the list keeps its five entries.
  step(5.0f);
  EXPECT_EQ(timer.m_iRemain, 1);
  EXPECT_EQ(effects(), (std::vector<std::string>{"sound/effect/SE_No_Five.wav", "sound/effect/SE_No_Four.wav",
                                                 "sound/effect/SE_No_Three.wav", "sound/effect/SE_No_Two.wav",
                                                 "sound/effect/SE_No_One.wav"}));
  EXPECT_FALSE(g_pGameLogic->m_bStageOver);
  step(1.0f);
  EXPECT_EQ(timer.m_iRemain, 0);
  EXPECT_EQ(digit(timer.m_pUnitDigit), 0);
  EXPECT_EQ(effects().size(), 5u);
  // The score is below one star: the character's defeat ends the stage.
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kTimeLost);
  EXPECT_TRUE(g_pGameMenu->IsPlaying({"die", "smg_die"}));
  // Long enough for the defeat to play out. The board is gone after this, so g_pGameLogic is only
  // compared with null and not used.
  step(3.0f);
  // The defeat ended the stage: the results have taken over.
  EXPECT_EQ(g_pGameLogic, nullptr);
  EXPECT_NE(scene->getChildByTag(kResultsScreen), nullptr);
  EXPECT_FALSE(isCleaRance);
  // The results have replaced the stage, so the fixture's pointer to it is dropped.
  stage = nullptr;
}

TEST_F(GameTimerTest, PauseStopsTheClock) {
  timeStage(30);
  open();
  step(2.0f);
  tap("pause_Button");
  ASSERT_TRUE(isPuase);
  // Read after the tap, so that time spent before the pause took hold does not count against it.
  int remain = g_pGameTimer->m_iRemain;
  step(3.0f);
  EXPECT_EQ(g_pGameTimer->m_iRemain, remain);
}

TEST_F(GameTimerTest, SoundOffStillCountsDown) {
  timeStage(4);
  open();
  step(2.0f);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 2);
  EXPECT_TRUE(effects().empty());
}

TEST_F(GameTimerTest, TimeStageReachingOneStarWins) {
  timeStage(2);
  open();
  // Exactly the one-star score is enough to win when the two seconds run out.
  g_pGameLogic->m_iStageScore = gCurrentcheckpoint.iOneStarScore;
  step(2.0f);
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kTimeWon);
  EXPECT_TRUE(g_pGameMenu->IsPlaying({"win"}));
  EXPECT_TRUE(g_pGameLogic->m_bStageOver);
  EXPECT_TRUE(g_pGameLogic->m_bBonusAllowed);
}

TEST_F(GameTimerTest, StepStageCountsMovesAndTheLimitBarFollows) {
  open();
  GameTimer &timer = *g_pGameTimer;
  EXPECT_EQ(digit(timer.m_pStepTenDigit), 2);
  EXPECT_EQ(digit(timer.m_pStepUnitDigit), 0);
  step(3.0f); // seconds do not count in a step stage
  EXPECT_EQ(timer.m_iRemain, 20);
  // Stands for one move; the argument 0 is not an amount, as the count still drops by one.
  timer.CountdownCallback(0);
  EXPECT_EQ(timer.m_iRemain, 19);
  EXPECT_EQ(digit(timer.m_pStepTenDigit), 1);
  EXPECT_EQ(digit(timer.m_pStepUnitDigit), 9);
  frame();
  // 19 of 20 steps left is 95 percent. The bar is brought up to date by a frame, not by the
  // callback itself.
  EXPECT_FLOAT_EQ(g_pGameMenu->m_pTimeBar->getPercentage(), 95);
}

TEST_F(GameTimerTest, DoublePeriodFreezesTheCountForFifteenSeconds) {
  timeStage(100);
  open();
  GameTimer &timer = *g_pGameTimer;
  timer.StartDoubleTimer(1);
  EXPECT_TRUE(timer.m_bDouble);
  EXPECT_EQ(timer.m_iDoubleRemain, 15);
  EXPECT_NE(g_pGameMenu->getChildByTag(500), nullptr) << "the caution picture";
  ASSERT_NE(timer.m_pAlarm, nullptr);
  EXPECT_EQ(timer.m_pAlarm->getAnimation()->getCurrentMovementID(), "alarm");

  step(5.0f);
  timer.StartDoubleTimer(1); // a second gauge while one runs changes nothing
  // 15 - 5 = 10: the second call does not set the period back to 15.
  EXPECT_EQ(timer.m_iDoubleRemain, 10);
  timer.CountdownCallback(0); // neither moves nor seconds count
  EXPECT_EQ(timer.m_iRemain, 100);

  // 5 + 9.9 = 14.9 s is just inside the fifteen and the 0.2 s that follows just past them, so the
  // end is caught to within a fraction of a second.
  step(9.9f);
  EXPECT_TRUE(timer.m_bDouble);
  EXPECT_EQ(timer.m_iRemain, 100);
  step(0.2f);
  EXPECT_FALSE(timer.m_bDouble);
  EXPECT_EQ(g_pGameMenu->getChildByTag(500), nullptr);
  // The clock may take a second as soon as it is released, so 99 and 100 are both accepted; from
  // there the next second must take exactly one.
  EXPECT_GE(timer.m_iRemain, 99);
  int resumed = timer.m_iRemain;
  step(1.0f);
  EXPECT_EQ(timer.m_iRemain, resumed - 1);
}

TEST_F(GameTimerTest, TheGaugeFillsWithMatchesAndBlinksFullAsTheDoublePeriodStarts) {
  open();
  GameLogic &board = *g_pGameLogic;
  auto *gauge = dynamic_cast<tv::ui::ImageView *>(board.m_pReikiBar);
  ASSERT_NE(gauge, nullptr);
  ASSERT_NE(gauge->getRenderer(), nullptr) << "the gauge has no picture";
  tv::Node *track = gauge->getParent();
  // Each call lifts the bar by 72 from its rest at 1, so six bring it to 433. The seventh would
  // make 505; instead it starts the double period and puts the bar back to 1.
  for (int i = 0; i < 6; ++i)
    board.ReikiIncrease(8);
  EXPECT_FLOAT_EQ(gauge->getPositionY(), 1 + 6 * 72);
  EXPECT_FALSE(g_pGameTimer->m_bDouble);
  EXPECT_EQ(track->getChildByTag(219), nullptr);

  board.ReikiIncrease(8);
  EXPECT_TRUE(g_pGameTimer->m_bDouble);
  EXPECT_FLOAT_EQ(gauge->getPositionY(), 1);
  tv::Node *full = track->getChildByTag(219);
  ASSERT_NE(full, nullptr) << "nothing shows the full gauge";
  EXPECT_TRUE(full->isVisible());
  EXPECT_FLOAT_EQ(full->getPositionY(), 450);
  // The full picture is gone within two seconds, long before the fifteen-second period is over.
  step(2.0f);
  EXPECT_EQ(track->getChildByTag(219), nullptr);
}

TEST_F(GameTimerTest, DoublePeriodWithOneStepLeftFreezesNothing) {
  open();
  g_pGameTimer->m_iRemain = 1;
  g_pGameTimer->StartDoubleTimer(1);
  EXPECT_FALSE(g_pGameTimer->m_bDouble);
  // The fifteen seconds are filled in although the period does not start, so only m_bDouble tells
  // whether it runs. The callback therefore still counts, and the last step goes from 1 to 0.
  EXPECT_EQ(g_pGameTimer->m_iDoubleRemain, 15);
  g_pGameTimer->CountdownCallback(0);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 0);
}

TEST_F(GameTimerTest, LastStepWithABrokenLimitGoalLoses) {
  gCurrStepMessage.iTaskType1 = 20;
  gCurrStepMessage.iTaskNum1 = -5;
  gCurrStepMessage.iTaskType2 = 1;
  gCurrStepMessage.iTaskNum2 = 3;
  open();
  // Five counted against a limit of -5 breaks it, while the second goal, 3 of 3, is met; the
  // broken limit decides.
  g_pGameLogic->m_iTaskCount1 = 5;
  g_pGameLogic->m_iTaskCount2 = 3;
  // Sets up by hand a stage whose steps are used up, so that the callback goes straight to judging
  // the goals.
  g_pGameTimer->m_iRemain = 0;
  g_pGameLogic->m_bTimeUp = true;
  g_pGameTimer->CountdownCallback(0);
  EXPECT_EQ(g_pGameMenu->m_iPeopleState, GameMenu::kTimeLost);
  EXPECT_FALSE(isCleaRance);
}

} // namespace
