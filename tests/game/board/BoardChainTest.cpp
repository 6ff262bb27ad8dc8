// A chained gem reached by any effect loses only its chain: it keeps its colour and its
// whole picture, counts once as a chain and never as its colour, and the refill after the
// effect leaves it on the board.
#include <string>
#include <utility>
#include <vector>

#include "tests/game/board/BoardFixture.h"
#include "tests/support/CaseName.h"

namespace {

enum class Path { FourStarPlus, FiveStarColour, WholeBoardClear, WoodStrike, Pistol, Gun, BonusSpecials };

struct ChainCase {
  friend void PrintTo(const ChainCase &c, std::ostream *out) { tv::test::printName(c, out); }
  const char *name;
  Path path;
  std::vector<BoardTest::Code> cells; // put on the quiet grid; those ending in "c" are watched
};

class ChainRemovalTest : public BoardTest, public testing::WithParamInterface<ChainCase> {
protected:
  void trigger(Path path) {
    GameLogic *board = g_pGameLogic;
    switch (path) {
    case Path::FourStarPlus:
      tap(centre(2, 3));
      break;
    case Path::FiveStarColour:
    case Path::WholeBoardClear:
      swipe(centre(0, 3), {71, 0});
      break;
    case Path::WoodStrike:
      board->StonesDetection();
      break;
    case Path::Pistol:
      board->m_iWeaponID = 1;
      board->WeaponGemClick(3, 3);
      break;
    case Path::Gun:
      board->m_iWeaponID = 5;
      board->WeaponGemClick(0, 3);
      break;
    case Path::BonusSpecials:
      board->TotalJS(0);
      break;
    }
  }
};

TEST_P(ChainRemovalTest, TheGemKeepsItsColourAndPictureAndCountsAsAChainAfterTheRefillToo) {
  const ChainCase &c = GetParam();
  // Goal 1 counts chains, goal 2 colour 3; neither target is reached.
  gCurrStepMessage.iTaskType1 = 22;
  gCurrStepMessage.iTaskType2 = 2;
  gCurrStepMessage.iTaskNum2 = 999;
  open();
  setGrid(gridWith(c.cells));
  std::vector<std::pair<GemClass *, int>> chained; // the node and its colour
  for (const Code &cell : c.cells)
    if (cell.code.back() == 'c')
      chained.push_back({at(cell.col, cell.row), std::stoi(cell.code)});
  GameLogic *board = g_pGameLogic;

  trigger(c.path);
  runFrozen(1.0f);
  int broken = 0;
  for (auto [gem, colour] : chained) {
    broken += !gem->m_bChain;
    EXPECT_EQ(gem->m_iType, colour);
    ASSERT_NE(gem->m_pGemSprite, nullptr);
    EXPECT_TRUE(gem->m_pGemSprite->isVisible());
    EXPECT_FLOAT_EQ(gem->m_pGemSprite->getScale(), 1.0f) << "the picture of a gem that only lost its chain";
  }
  EXPECT_GE(broken, 1);
  EXPECT_EQ(board->m_iTaskCount1, broken);
  const int colourCount = board->m_iTaskCount2;

  // The falls start again: the refill's clean-up runs on the first still frame, before anything
  // lands (the watched gems stand in cells that nothing falls into).
  for (int frames = 0; frames < 18; ++frames)
    frame();
  for (auto [gem, colour] : chained)
    EXPECT_EQ(gem->m_iType, colour) << "the refill's clean-up took a gem that had only lost its chain";
  EXPECT_EQ(board->m_iTaskCount1, broken);
  EXPECT_EQ(board->m_iTaskCount2, colourCount) << "a broken chain counted for its colour";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChainRemovalTest,
    testing::Values(
        ChainCase{"FourStarPlus", Path::FourStarPlus, {{2, 3, "13"}, {3, 3, "3c"}}},
        ChainCase{"FiveStarColour", Path::FiveStarColour, {{0, 3, "15"}, {1, 3, "3"}, {2, 0, "3c"}}},
        ChainCase{"WholeBoardClear", Path::WholeBoardClear, {{0, 3, "15"}, {1, 3, "15"}, {2, 0, "3c"}}},
        ChainCase{"WoodStrike", Path::WoodStrike, {{0, 2, "21"}, {4, 2, "21"}, {2, 2, "3c"}}},
        ChainCase{"Pistol", Path::Pistol, {{3, 3, "3c"}}}, ChainCase{"Gun", Path::Gun, {{3, 3, "3c"}}},
        // The bonus's five-star strikes a colour drawn at random: one chained gem of each.
        ChainCase{"BonusSpecials",
                  Path::BonusSpecials,
                  {{6, 6, "15"}, {1, 0, "1c"}, {2, 0, "2c"}, {3, 0, "3c"}, {4, 0, "4c"}, {5, 0, "5c"}}}),
    tv::test::CaseName());

} // namespace
