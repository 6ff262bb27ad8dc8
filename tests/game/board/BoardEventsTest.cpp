// What the board tells the stage around it, seen by a listener of the test's own beside the
// HUD and the timer.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/game/board/BoardFixture.h"

namespace {

class Recorder : public StageListener {
public:
  void PlayStarted() override { events.push_back("play"); }
  void GoalCounted() override { events.push_back("goal"); }
  void ScoreChanged(int score) override { events.push_back("score " + std::to_string(score)); }
  void StepUsed() override { events.push_back("step"); }
  void StepsBought(int steps) override { events.push_back("bought " + std::to_string(steps)); }
  void ReikiFilled() override { events.push_back("reiki"); }
  void WeaponFired(bool gun) override { events.push_back(gun ? "burst" : "shot"); }
  void StageDecided(bool won, int) override { events.push_back(won ? "won" : "lost"); }

  std::vector<std::string> events;
};

class BoardEventsTest : public BoardTest {
protected:
  GameLogic *openRecorded() {
    GameLogic *board = open(1, false);
    board->AddListener(&recorder);
    board->CountdownAnimation(nullptr, {});
    return board;
  }

  void TearDown() override {
    if (g_pGameLogic)
      g_pGameLogic->RemoveListener(&recorder);
    BoardTest::TearDown();
  }

  // Three 6s one swap from a line at the bottom left: 6 6 _ 6.
  void swapInLine() {
    setGrid(quietGrid());
    put(0, 0, 6);
    put(1, 0, 6);
    put(3, 0, 6);
    swipe(centre(3, 0), {-20, 0});
  }

  Recorder recorder;
};

TEST_F(BoardEventsTest, ASwapTellsTheGoalsCountedItsOneStepAndEveryScore) {
  GameLogic *board = openRecorded();
  ASSERT_EQ(recorder.events, std::vector<std::string>{"play"});
  recorder.events.clear();
  swapInLine();
  ASSERT_TRUE(settle());
  const std::vector<std::string> &events = recorder.events;
  EXPECT_EQ(events, (std::vector<std::string>{"goal", "step", "score 100", "score 200", "score 300"}))
      << "the line counts towards the goals, the swap takes its step, each gem scores";
  EXPECT_EQ(g_pGameTimer->m_iRemain, 29) << "the timer counted the step it was told of";
  EXPECT_EQ(board->m_iStageScore, 300);
}

TEST_F(BoardEventsTest, AGoalMetOrALimitBrokenDecidesTheStageAndTheHudPlaysTheEnd) {
  struct Case {
    int count; // the goal on colour 6: a target, or a limit when negative
    const char *decided;
    int peopleState; // the stand-in HUD has no character: a defeat it cannot play ends at once
  };
  for (const Case &c : {Case{3, "won", GameMenu::kGoalsWon}, Case{-3, "lost", GameMenu::kEnding}}) {
    SCOPED_TRACE(c.decided);
    gCurrStepMessage.iTaskType1 = 5; // colour 6
    gCurrStepMessage.iTaskNum1 = c.count;
    // With a limit, a target of colour 7, which this board never clears, keeps the stage open.
    gCurrStepMessage.iTaskType2 = c.count < 0 ? 6 : -1;
    gCurrStepMessage.iTaskNum2 = c.count < 0 ? 999 : 0;
    GameLogic *board = openRecorded();
    recorder.events.clear();
    swapInLine();
    step(0.5f);
    // The count that meets or breaks a goal decides the stage before the goals are shown.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{c.decided, "goal", "step"}));
    EXPECT_EQ(g_pGameMenu->m_iPeopleState, c.peopleState) << "the HUD took the end it was told of";
    EXPECT_TRUE(board->m_bStageOver);
    board->RemoveListener(&recorder);
    recorder.events.clear();
    close();
  }
}

TEST_F(BoardEventsTest, ACascadeCountsItsGoalsAndScoresWithoutAStep) {
  GameLogic *board = openRecorded();
  setGrid(quietGrid());
  // 6 6 7 6 at the bottom, 7 7 above the second and third: the swap clears the 6s, and the
  // 7s that fall meet the 7 it moved.
  for (auto [col, row, kind] : {std::tuple{0, 0, 6}, {1, 0, 6}, {2, 0, 7}, {3, 0, 6}, {1, 1, 7}, {2, 1, 7}})
    put(col, row, kind);
  recorder.events.clear();
  swipe(centre(3, 0), {-20, 0});
  ASSERT_TRUE(settle());
  const std::vector<std::string> &events = recorder.events;
  std::string all;
  for (const std::string &e : events)
    all += e + "; ";
  EXPECT_EQ(std::count(events.begin(), events.end(), "step"), 1) << all;
  EXPECT_GE(std::count(events.begin(), events.end(), "goal"), 2)
      << "the swap's line and the cascade's: " << all;
  int last = 0;
  for (const std::string &e : events)
    if (e.rfind("score ", 0) == 0) {
      EXPECT_GT(std::stoi(e.substr(6)), last) << all;
      last = std::stoi(e.substr(6));
    }
  EXPECT_EQ(last, board->m_iStageScore) << all;
  EXPECT_GE(last, 600) << all;
}

TEST_F(BoardEventsTest, AFullGaugeStartsTheTimersDoublePeriod) {
  GameLogic *board = openRecorded();
  recorder.events.clear();
  board->ReikiIncrease(100);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"reiki"});
  EXPECT_TRUE(g_pGameTimer->m_bDouble) << "the timer started the double period";
}

} // namespace
