/*
 * Opens whole stages through the fixture and reads the built board back, both from its cells and
 * from the counters kept beside them. A test writes its stage record into the global first,
 * because open() builds from whatever the globals hold at that moment. Tests that open more than
 * one stage close the old one and run a frame in between, so that its clean-up is over before the
 * next board takes the same globals. Randomness comes from the seed given to open(), which lets
 * the loops walk through many boards and still repeat.
 */
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestAssets.h"

namespace {

using BoardModelTest = BoardTest;

TEST_F(BoardModelTest, AFreshBoardIsFullAndHasNoLineOfThree) {
  // Nine colours stand for a record that asks for too many: the board has seven kinds of gem, so
  // the count is cut to 7 and no cell may hold 8 or 9.
  for (int colours : {3, 4, 5, 7, 9}) {
    for (long seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(testing::Message() << colours << " colours, seed " << seed);
      gCurrentcheckpoint.iColorNum = colours;
      open(seed, false);
      EXPECT_EQ(g_pGameLogic->m_iColorNum, std::min(colours, 7));
      for (int col = 0; col < 7; ++col) {
        for (int row = 0; row < 7; ++row) {
          GemClass *gem = at(col, row);
          ASSERT_GE(gem->m_iType, 1);
          ASSERT_LE(gem->m_iType, std::min(colours, 7));
          EXPECT_EQ(gem->m_iCol, col);
          EXPECT_EQ(gem->m_iRow, row);
          EXPECT_EQ(gem->m_iScore, 100);
          EXPECT_TRUE(gem->m_pGemSprite);
        }
      }
      EXPECT_FALSE(hasColourLine()) << grid();
      close();
      frame(); // the old stage goes with the frame's autorelease
    }
  }
}

TEST_F(BoardModelTest, TheSameSeedOnTheSameClockBuildsTheSameBoard) {
  open(7, false);
  std::string first = grid();
  close();
  frame();
  // The seed alone does not fix the board, since the frames run so far have moved the clock on;
  // both have to be put back before the second build.
  tv::Clock::useVirtualTime(); // back to the same moment
  open(7, false);
  EXPECT_EQ(grid(), first);
  close();
  frame();
  open(8, false);
  EXPECT_NE(grid(), first);
}

TEST_F(BoardModelTest, CellsSitOnTheGridUnderTheRightPanel) {
  open();
  // The panel root is right-aligned on the 1024 × 615 screen, the grid 71 px a cell inside it.
  EXPECT_EQ(centre(0, 0), tv::Vec2(467, 61));
  // Six pitches to the right of the first column: 467 + 6 × 71 = 893. The next line goes three
  // columns and six rows: 467 + 3 × 71 = 680 and 61 + 6 × 71 = 487.
  EXPECT_EQ(centre(6, 0), tv::Vec2(893, 61));
  EXPECT_EQ(centre(3, 6), tv::Vec2(680, 487));
  EXPECT_EQ(at(3, 6)->getPosition(), centre(3, 6));
  EXPECT_EQ(at(0, 0)->GetCurrPos(), tv::Vec2(0, 0));
  ASSERT_TRUE(g_pGameLogic->m_pRightPanel);
  EXPECT_EQ(g_pGameLogic->m_pRightPanel->getTag(), 211);
  // New gems start above the frame's top edge, one pitch higher per row.
  g_pGameLogic->SetGenerateY(at(2, 0));
  // The start height depends on the row alone: row 0 gets 570 and row 6 gets 570 + 426 = 996, so a
  // column of new gems enters already spaced out.
  g_pGameLogic->SetGenerateY(at(2, 6));
  EXPECT_FLOAT_EQ(at(2, 0)->m_fGenerateY, 570);
  EXPECT_FLOAT_EQ(at(2, 6)->m_fGenerateY, 570 + 6 * 71);
}

// One stage request and the board it should give. The number of enemies standing and the value of
// their counter are separate, because for kind 26 they differ.
struct Placement {
  friend void PrintTo(const Placement &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  int stone, wood, chain, enemyType, enemyNum;
  // expected
  int stones, woods, chains, enemies, enemyCounter;
};

class ObstaclePlacementTest : public BoardTest, public testing::WithParamInterface<Placement> {};

TEST_P(ObstaclePlacementTest, PlacesWhatTheStageAsksWithinTheRules) {
  const Placement &p = GetParam();
  gCurrentcheckpoint.iStone = p.stone;
  gCurrentcheckpoint.iWood = p.wood;
  gCurrentcheckpoint.iChain = p.chain;
  gCurrentcheckpoint.iEnemyType = p.enemyType;
  gCurrentcheckpoint.iEnemyNum = p.enemyNum;
  for (long seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    open(seed, false);
    // The board is counted cell by cell here, while the member counters are compared below; the
    // two must agree.
    EXPECT_EQ(count(20), p.stones);
    EXPECT_EQ(count(21), p.woods);
    EXPECT_EQ(g_pGameLogic->m_iStoneNum, p.stones);
    EXPECT_EQ(g_pGameLogic->m_iWoodNum, p.woods);
    int chains = 0;
    std::vector<std::pair<int, int>> woods;
    for (int col = 0; col < 7; ++col) {
      for (int row = 0; row < 7; ++row) {
        GemClass *gem = at(col, row);
        chains += gem->m_bChain;
        // The flag and the sprite have to change together, or a chain would hold a gem without
        // being seen, or the reverse.
        EXPECT_EQ(gem->m_bChain, gem->m_pChainSprite != nullptr);
        if (gem->m_iType == 20) {
          EXPECT_NE(row, 0) << "a stone in the bottom row";
          EXPECT_FALSE(gem->m_bChain);
        }
        if (gem->m_iType == 21) {
          woods.push_back({col, row});
          EXPECT_FALSE(gem->m_bChain) << "a chained wooden block";
        }
        if (gem->m_iType == 25) {
          EXPECT_EQ(gem->m_iEnemyLife, 2);
        }
        if (gem->m_iType == 27) {
          EXPECT_EQ(gem->m_iEnemyShield, 1);
        }
      }
    }
    EXPECT_EQ(chains, p.chains);
    // The sum over all five kinds also shows that the counters of the kinds not asked for stayed
    // at zero.
    EXPECT_EQ(g_pGameLogic->m_iEnemyNum23 + g_pGameLogic->m_iEnemyNum24 + g_pGameLogic->m_iEnemyNum25 +
                  g_pGameLogic->m_iEnemyNum26 + g_pGameLogic->m_iEnemyNum27,
              p.enemyCounter);
    if (woods.size() == 2) {
      EXPECT_NE(woods[0].first, woods[1].first) << "two wooden blocks in one column";
      EXPECT_NE(woods[0].second, woods[1].second) << "two wooden blocks in one row";
    }
    if (p.enemyType >= 23 && p.enemyType <= 27) {
      EXPECT_EQ(count(p.enemyType), p.enemies);
      // The array is in order of kind, so kind 26 reads index 26 - 23 = 3.
      int counters[] = {g_pGameLogic->m_iEnemyNum23, g_pGameLogic->m_iEnemyNum24, g_pGameLogic->m_iEnemyNum25,
                        g_pGameLogic->m_iEnemyNum26, g_pGameLogic->m_iEnemyNum27};
      EXPECT_EQ(counters[p.enemyType - 23], p.enemyCounter);
    }
    close();
    frame();
  }
}

// Any positive number of stones or wood gives two of them. The cases with 47 chains fill the board
// to the last cell: 49 cells less the two blocks leave exactly 47, so the chains have to find
// every free one.
INSTANTIATE_TEST_SUITE_P(
    Stages, ObstaclePlacementTest,
    testing::Values(Placement{"Nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                    Placement{"StonesAreAlwaysTwo", 5, 0, 0, 0, 0, 2, 0, 0, 0, 0},
                    Placement{"WoodIsAlwaysTwo", 0, 1, 0, 0, 0, 0, 2, 0, 0, 0},
                    Placement{"Chains", 0, 0, 12, 0, 0, 0, 0, 12, 0, 0},
                    Placement{"ChainsMissTheStones", 1, 0, 47, 0, 0, 2, 0, 47, 0, 0},
                    Placement{"ChainsMissTheWood", 0, 1, 47, 0, 0, 0, 2, 47, 0, 0},
                    // Only two kind-26 enemies are placed, while its counter starts at the stage's number.
                    Placement{"Enemy26", 0, 0, 0, 26, 5, 0, 0, 0, 2, 5},
                    Placement{"Enemy23", 1, 1, 0, 23, 3, 2, 2, 0, 3, 3},
                    Placement{"Enemy24", 0, 1, 3, 24, 6, 0, 2, 3, 6, 6},
                    Placement{"Enemy25", 1, 0, 0, 25, 4, 2, 0, 0, 4, 4},
                    Placement{"Enemy27", 1, 1, 5, 27, 10, 2, 2, 5, 10, 10},
                    // Not an enemy kind (the field then holds a reward code): nothing is placed.
                    Placement{"NoEnemyKind", 0, 0, 0, 31, 4, 0, 0, 0, 0, 0}),
    tv::test::CaseName());

TEST_F(BoardModelTest, StageDataThatCannotFitIsPlacedAsFarAsItGoesWithALogLine) {
  // The capture has to exist before the stages are built, since the lines are logged while
  // building. It spans both stages, and the checks at the end read the lines of both.
  tv::test::LogCapture log;
  // Sixty enemies cannot fit on 49 cells, and neither can 200 chains, so both placements must stop
  // early instead of drawing for ever.
  gCurrentcheckpoint.iEnemyType = 24;
  gCurrentcheckpoint.iEnemyNum = 60;
  gCurrentcheckpoint.iChain = 200;
  open(3, false);
  close();
  frame();
  // A new record drops the enemies and chains, which leaves the single colour as the only problem
  // of the second stage.
  gCurrentcheckpoint = plainStage();
  gCurrentcheckpoint.iColorNum = 1;
  open(3, false);
  // With one colour, rows 0 and 1 of column 0 already match, so row 2 is where that column can no
  // longer avoid a line.
  auto logged = [&](const std::string &text) { return log.contains(text); };
  EXPECT_TRUE(logged("of 60 enemies; no free cell fits after 1000 draws"));
  EXPECT_TRUE(logged("of 200 chains; no free cell fits"));
  EXPECT_TRUE(logged("every one of the 1 colours makes a line of three at col 0, row 2"));
  // One colour still gives a full board, lines and all.
  EXPECT_EQ(count(1), 49);
}

TEST_F(BoardModelTest, CheckStageDataNamesWhatBreaksTheRules) {
  struct Case {
    int colours, chains, enemyType, enemies;
    const char *problem; // empty when the stage is fine
  };
  // The limits are tried from both sides: 47 chains and 33 enemies pass, 48 and 34 do not.
  const Case cases[] = {
      {5, 3, 24, 5, ""},
      {3, 47, 27, 33, ""},
      {2, 0, 0, 0, "str (colours) is 2"},
      {0, 0, 0, 0, "at least 3 colours"},
      {5, 48, 0, 0, "strh (chains) is 48: at most 47"},
      {5, 0, 25, 34, "stre (enemies) is 34: at most 33"},
      {5, 0, 26, 60, ""}, // two kind-26 enemies are placed whatever the number
      {5, 0, 40, 90, ""}, // not an enemy kind: the number is a reward chance
  };
  for (const Case &c : cases) {
    CHECKPOINTMESSAGE stage = plainStage();
    stage.iColorNum = c.colours;
    stage.iChain = c.chains;
    stage.iEnemyType = c.enemyType;
    stage.iEnemyNum = c.enemies;
    std::string problem = rules::CheckStageData(stage);
    // A fine stage must give an empty text; for a bad one only a part of the message is compared,
    // so its other wording may change.
    if (*c.problem) {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    } else {
      EXPECT_EQ(problem, "");
    }
  }
}

TEST_F(BoardModelTest, TheBoardPointerAndTheCellsAreClearedWithTheStage) {
  open();
  ASSERT_EQ(g_pGameLogic, static_cast<GameLogic *>(stage->getChildByTag(12)));
  // Removing the stage is not enough by itself; the frame after it lets the last references go,
  // and only then are the globals read.
  close();
  frame();
  EXPECT_EQ(g_pGameLogic, nullptr);
  EXPECT_EQ(g_pGameTimer, nullptr);
  EXPECT_EQ(g_pGTotalLayer, nullptr);
  EXPECT_EQ(SScore, nullptr);
  for (GemClass *gem : m_pGemArray)
    EXPECT_EQ(gem, nullptr);
}

} // namespace
