/*
 * Puts obstacles on chosen cells and checks how stones, wooden blocks, chains and enemies react,
 * and how those events feed the goals. A test sets the goals first, opens the board, overwrites
 * its cells with setGrid and then causes the event by a frame, a swipe or a direct call. The
 * results are read from the cells and from m_iTaskCount1 to m_iTaskCount3, which follow the order
 * of the goal slots. Effects that take time are awaited with until or settle, while immediate ones
 * are checked before another frame runs.
 */
#include <set>
#include <string>
#include <vector>

#include "tests/game/board/BoardFixture.h"

namespace {

// Adds goal setup and a bounded wait to the board fixture; the parameterised fixtures below build
// on it.
class ObstacleTest : public BoardTest {
protected:
  // Goal slots of the step stage: kinds and targets.
  static void goals(int k1, int n1, int k2 = -1, int n2 = -1, int k3 = -1, int n3 = -1) {
    // Call this before open. A slot left out gets -1 for both kind and target, which marks it as
    // empty; a target below -1 is a limit instead of an amount to collect.
    gCurrStepMessage.iTaskType1 = k1, gCurrStepMessage.iTaskNum1 = n1;
    gCurrStepMessage.iTaskType2 = k2, gCurrStepMessage.iTaskNum2 = n2;
    gCurrStepMessage.iTaskType3 = k3, gCurrStepMessage.iTaskNum3 = n3;
  }

  // Frames until `done` holds (at most `seconds`); false when it never did.
  template <class Done> bool until(Done done, float seconds = 5) {
    // Counts 60 frames to the second, so the default of 5 gives up after 300 frames. The condition
    // is tested before each frame, and one that already holds costs none.
    for (int i = 0; i < seconds * 60; ++i) {
      if (done())
        return true;
      frame();
    }
    // Looks once more, because the last frame of the loop may have fulfilled the condition.
    return done();
  }
};

TEST_F(ObstacleTest, AStoneInTheBottomRowLeavesOnTheNextFrameAndCountsForItsGoal) {
  goals(20, 3);
  open();
  setGrid(gridWith({{3, 0, "20"}, {4, 2, "20"}}));
  frame();
  EXPECT_NE(at(3, 0)->m_iType, 20);
  EXPECT_EQ(at(4, 2)->m_iType, 20) << "a stone above the bottom row stays";
  EXPECT_EQ(g_pGameLogic->m_iTaskCount1, 1);
}

TEST_F(ObstacleTest, TwoWoodenBlocksInARowStrikeEverythingBetweenThemButAStone) {
  gCurrentcheckpoint.iEnemyType = 24;
  // Colour goals count from zero while gem types count from one: goal kind 2 is counted by gems of
  // type 3. Obstacle and enemy goals use the cell's type unchanged.
  goals(21, 5, 24, 5, 2, 9); // goal 3: colour 3
  open();
  setGrid(gridWith({{1, 3, "21"}, {2, 3, "20"}, {3, 3, "24"}, {4, 3, "3"}, {5, 3, "21"}}));
  GameLogic *board = g_pGameLogic;
  frame(); // the still frame finds the blocks
  EXPECT_TRUE(at(1, 3)->m_bEliminate && at(5, 3)->m_bEliminate) << "marked until the strike";
  // While the strike is pending the board must refuse moves and weapons, or the marked cells could
  // change before they are cleared.
  EXPECT_FALSE(board->IsMoveEliminate());
  EXPECT_FALSE(board->m_bWeaponReady);
  // With the frame above this makes 26 frames, about 0.43 s, which is still short of the half
  // second.
  for (int i = 0; i < 25; ++i)
    frame();
  EXPECT_EQ(at(1, 3)->m_iType, 21) << "the strike comes half a second later";
  ASSERT_TRUE(until([] { return g_pGameLogic->m_iTaskCount1 == 2; }, 1));
  EXPECT_EQ(board->m_iTaskCount2, 1);
  EXPECT_EQ(board->m_iTaskCount3, 1);
  ASSERT_TRUE(settle());
  // The strike clears nothing in column 2, so the stone has no gap to fall into and is still in
  // its cell.
  EXPECT_EQ(at(2, 3)->m_iType, 20);
}

TEST_F(ObstacleTest, AColumnStrikeHurtsItsEnemiesAtOnce) {
  goals(21, 5, 25, 5);
  open();
  setGrid(gridWith({{2, 1, "21"}, {2, 2, "25"}, {2, 3, "20"}, {2, 4, "27"}, {2, 5, "21"}}));
  frame();
  // One frame has run and the blocks are still standing: in a column the enemies lose their life
  // or shield when the pair is found, not when it is cleared.
  EXPECT_EQ(at(2, 2)->m_iEnemyLife, 1);
  EXPECT_EQ(at(2, 4)->m_iEnemyShield, 0);
  ASSERT_TRUE(until([] { return g_pGameLogic->m_iTaskCount1 == 2; }, 1));
  // Enemies with lives and the stone stand the strike (and fall into the cleared cells).
  EXPECT_EQ(count(25), 1);
  EXPECT_EQ(count(20), 1);
  EXPECT_EQ(count(27), 1);
  // The kind-25 enemy lost a life but was not destroyed, so its goal must not move.
  EXPECT_EQ(g_pGameLogic->m_iTaskCount2, 0);
  ASSERT_TRUE(settle());
  // Weapons come back once the strike and the falling are over.
  EXPECT_TRUE(g_pGameLogic->m_bWeaponReady);
}

// One enemy kind and its expected state after each hit; the length of the list is the number of
// hits given.
struct EnemyHits {
  const char *name;
  int kind;
  // The enemy's state after each hit: its kind (-1 once destroyed) and lives left.
  std::vector<std::pair<int, int>> after;
};

class EnemyHitTest : public ObstacleTest, public testing::WithParamInterface<EnemyHits> {};

TEST_P(EnemyHitTest, EachHitTakesALifeUntilTheEnemyIsDestroyedAndCounted) {
  const EnemyHits &e = GetParam();
  gCurrentcheckpoint.iEnemyType = e.kind;
  goals(e.kind, 9);
  open();
  setGrid(gridWith({{3, 3, std::to_string(e.kind)}}));
  // The pointer is kept through all hits: a destroyed enemy leaves its cell object in place with
  // type -1, which is what the last step reads.
  GemClass *enemy = at(3, 3);
  for (size_t hit = 0; hit < e.after.size(); ++hit) {
    SCOPED_TRACE(hit);
    g_pGameLogic->HitEnemy(enemy);
    EXPECT_EQ(enemy->m_iType, e.after[hit].first);
    // Kind 25 keeps its lives in a field of its own. The other kinds are read through the shield,
    // which stays 0 for those that fall at the first hit.
    EXPECT_EQ(e.kind == 25 ? enemy->m_iEnemyLife : enemy->m_iEnemyShield, e.after[hit].second);
    EXPECT_EQ(g_pGameLogic->m_iTaskCount1, e.after[hit].first == -1 ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyHitTest,
                         testing::Values(EnemyHits{"ThreeLives", 25, {{25, 1}, {25, 0}, {-1, 0}}},
                                         EnemyHits{"Shielded", 27, {{27, 0}, {-1, 0}}},
                                         EnemyHits{"Kind24", 24, {{-1, 0}}},
                                         EnemyHits{"Kind26", 26, {{-1, 0}}}),
                         [](const testing::TestParamInfo<EnemyHits> &info) { return info.param.name; });

TEST_F(ObstacleTest, TheThreeLivesEnemyLosesItsArmourToTheFirstMatchBesideIt) {
  open();
  // 2 2 _ 2 in row 0 with the enemy above the middle; the swap completes the line under it.
  setGrid(gridWith({{0, 0, "2"}, {1, 0, "2"}, {2, 0, "4"}, {2, 1, "2"}, {1, 1, "25"}}));
  // Two child sprites show the state: tag 11 is there until the first hit removes it, and tag 10
  // is hidden until then.
  tv::Sprite *picture = at(1, 1)->m_pGemSprite.get();
  ASSERT_TRUE(picture->getChildByTag(11));
  ASSERT_FALSE(picture->getChildByTag(10)->isVisible());
  // A short drag downwards swaps (2, 1) with (2, 0), which puts the third 2 into row 0.
  swipe(centre(2, 1), {0, -20});
  ASSERT_TRUE(settle());
  // The enemy drops when the line under it is cleared, so it is looked up by type instead of at
  // (1, 1).
  GemClass *enemy = nullptr;
  for (GemClass *gem : m_pGemArray)
    if (gem->m_iType == 25)
      enemy = gem;
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->m_iEnemyLife, 1);
  EXPECT_FALSE(enemy->m_pGemSprite->getChildByTag(11));
  EXPECT_TRUE(enemy->m_pGemSprite->getChildByTag(10)->isVisible());
}

TEST_F(ObstacleTest, AKind23EnemyBesideAMatchIsDestroyed) {
  gCurrentcheckpoint.iEnemyType = 23;
  goals(23, 5);
  open();
  setGrid(gridWith({{0, 0, "2"}, {1, 0, "2"}, {2, 0, "4"}, {2, 1, "2"}, {0, 1, "23"}}));
  // The swap completes row 0 from column 0 to 2, and the enemy stands directly above its first
  // gem.
  swipe(centre(2, 1), {0, -20});
  ASSERT_TRUE(settle());
  EXPECT_EQ(g_pGameLogic->m_iTaskCount1, 1);
}

TEST_F(ObstacleTest, Kind23EnemiesJumpToDistinctAllowedCellsAndAFourthStays) {
  gCurrentcheckpoint.iEnemyType = 23;
  goals(23, 5);
  for (long seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    // Landing cells are drawn at random, so a fresh board is opened for each of the twenty seeds.
    open(seed);
    setGrid(gridWith(
        {{0, 2, "23"}, {4, 3, "23"}, {6, 5, "23"}, {6, 6, "23"}, {1, 4, "20"}, {2, 4, "20"}, {3, 4, "26"}}));
    GameLogic *board = g_pGameLogic;
    board->cg_num = 0;
    // Calls the jump directly instead of playing a move that leads to it.
    board->SetEnemyState(at(3, 0), 23, "pr11.png");
    // Three jumped from the scan's first three; the fourth, (6, 6), stayed.
    EXPECT_EQ(count(23), 4);
    EXPECT_EQ(at(6, 6)->m_iType, 23);
    for (auto [c, r] : {std::pair{0, 2}, {4, 3}, {6, 5}})
      EXPECT_EQ(at(c, r)->m_iType, -1) << c << "," << r;
    // A set drops duplicates, so a size of three proves that no two landing cells share a column
    // or a row.
    std::set<int> cols{board->m_ppx, board->m_ppx2, board->m_ppx3},
        rows{board->m_ppy, board->m_ppy2, board->m_ppy3};
    EXPECT_EQ(cols.size(), 3u);
    EXPECT_EQ(rows.size(), 3u);
    for (auto [c, r] : {std::pair{board->m_ppx, board->m_ppy},
                        {board->m_ppx2, board->m_ppy2},
                        {board->m_ppx3, board->m_ppy3}})
      EXPECT_EQ(at(c, r)->m_iType, 23) << c << "," << r;
    // Stones and other enemies are not allowed as landing cells and must be untouched.
    EXPECT_EQ(at(1, 4)->m_iType, 20);
    EXPECT_EQ(at(3, 4)->m_iType, 26);
    EXPECT_EQ(board->m_iTaskCount1, 0) << "a jump is no defeat";
    EXPECT_EQ(board->cg_count, 0);
    close();
    frame();
  }
}

// Three goals, their counts and the verdict. A positive target is an amount to reach, -1 an empty
// slot, and a lower value a limit that loses once the count equals it: with -40, a count of 10 is
// fine and 40 loses.
struct WinRow {
  const char *name;
  int targets[3];
  int counts[3];
  GameLogic::GoalResult result;
};

class WinTableTest : public ObstacleTest, public testing::WithParamInterface<WinRow> {};

TEST_P(WinTableTest, TheGoalsDecide) {
  const WinRow &w = GetParam();
  // The kinds have no effect on the verdict here, since the counts are written by hand after open.
  goals(0, w.targets[0], 1, w.targets[1], 2, w.targets[2]);
  open();
  GameLogic *board = g_pGameLogic;
  board->m_iTaskCount1 = w.counts[0];
  board->m_iTaskCount2 = w.counts[1];
  board->m_iTaskCount3 = w.counts[2];
  EXPECT_EQ(board->GoalOutcome(), w.result);
}

using R = GameLogic::GoalResult;
// A zero target blocks the win even when the other goals are met, and a reached limit is stronger
// than any number of goals fulfilled.
INSTANTIATE_TEST_SUITE_P(
    Rows, WinTableTest,
    testing::Values(WinRow{"FirstTargetZeroNeverWins", {0, 1, 1}, {9, 9, 9}, R::Open},
                    WinRow{"FirstALimitTheOthersMet", {-40, 3, 2}, {5, 3, 2}, R::Won},
                    WinRow{"FirstALimitOthersShort", {-40, 3, 2}, {5, 2, 2}, R::Open},
                    WinRow{"SecondZeroNeverWins", {5, 0, 0}, {9, 9, 9}, R::Open},
                    WinRow{"SecondALimit", {5, -40, 2}, {5, 0, 2}, R::Won},
                    WinRow{"SecondEmpty", {5, -1, -1}, {5, 0, 0}, R::Won},
                    WinRow{"ThreeTargetsMet", {5, 4, 3}, {5, 4, 3}, R::Won},
                    WinRow{"ThreeTargetsOneShort", {5, 4, 3}, {5, 4, 2}, R::Open},
                    WinRow{"ThirdZeroNeverWins", {5, 4, 0}, {5, 4, 9}, R::Open},
                    WinRow{"ThirdALimit", {5, 4, -40}, {5, 4, 10}, R::Won},
                    WinRow{"ALimitReachedLoses", {5, 4, -40}, {5, 4, 40}, R::Lost},
                    WinRow{"ALimitReachedLosesEvenWithTheRestMet", {-3, 4, 3}, {3, 9, 9}, R::Lost}),
    [](const testing::TestParamInfo<WinRow> &info) { return info.param.name; });

TEST_F(ObstacleTest, ATimeStageCountsOnlyEnemiesForGoals) {
  // A time above zero makes this a time stage; the goals stay set, but the gem of type 3 must not
  // count for the first one.
  gCurrentcheckpoint.iTime = 60;
  gCurrentcheckpoint.iEnemyType = 24;
  goals(2, 5, 24, 5);
  open();
  setGrid(gridWith({{3, 3, "3"}, {4, 4, "24"}}));
  g_pGameLogic->DeleteRandomGem({3, 3});
  g_pGameLogic->DeleteRandomGem({4, 4});
  EXPECT_EQ(g_pGameLogic->m_iTaskCount1, 0);
  EXPECT_EQ(g_pGameLogic->m_iTaskCount2, 1);
}

TEST_F(ObstacleTest, ABrokenChainCountsForTheChainGoalAndNotForItsColour) {
  goals(2, 5, 22, 5);
  open();
  // The letter c adds a chain to a gem of type 3. The first removal takes the chain and leaves the
  // gem, so goal kind 22 advances and the colour goal does not.
  setGrid(gridWith({{3, 3, "3c"}}));
  g_pGameLogic->DeleteRandomGem({3, 3});
  EXPECT_EQ(at(3, 3)->m_iType, 3);
  EXPECT_FALSE(at(3, 3)->m_bChain);
  EXPECT_EQ(g_pGameLogic->m_iTaskCount1, 0);
  EXPECT_EQ(g_pGameLogic->m_iTaskCount2, 1);
}

} // namespace

namespace {

TEST_F(ObstacleTest, AStepStageIsWonByItsGoalsAndLostByALimit) {
  goals(2, 3, 1, -2); // three of colour 3; at most one of colour 2
  open();
  setGrid(quietGrid());
  GameLogic *board = g_pGameLogic;
  std::vector<GemPostion> threes, twos;
  // The cells are collected before the first removal, because removing a gem changes its type.
  // GemPostion takes the row first, whereas at() takes the column first.
  for (GemClass *gem : m_pGemArray) {
    if (gem->m_iType == 3)
      threes.push_back({gem->m_iRow, gem->m_iCol});
    if (gem->m_iType == 2)
      twos.push_back({gem->m_iRow, gem->m_iCol});
  }
  board->DeleteRandomGem(threes[0]);
  board->DeleteRandomGem(threes[1]);
  EXPECT_FALSE(board->m_bStageWon);
  // The third gem meets the first goal while the limited colour is still at 0 of 2, so the stage
  // is won within this call.
  board->DeleteRandomGem(threes[2]);
  EXPECT_TRUE(board->m_bStageWon);
  EXPECT_TRUE(board->m_bStageOver);
  close();
  frame();

  // The goals are unchanged, but the new board starts counting from zero, so the second half can
  // test the loss alone.
  open();
  setGrid(quietGrid());
  board = g_pGameLogic;
  board->DeleteRandomGem(twos[0]);
  EXPECT_FALSE(board->m_bDieShown);
  // The limit of -2 allows one removal; the second makes the count equal to it and loses.
  board->DeleteRandomGem(twos[1]);
  EXPECT_TRUE(board->m_bDieShown);
  EXPECT_FALSE(board->m_bStageWon);
}

} // namespace
