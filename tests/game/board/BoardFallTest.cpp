/*
 * Exercises how gems fall, how vacant cells are refilled and how matches chain while that goes on.
 * The tests lay out a quiet grid, change a few cells, then call the drop or refill directly, or
 * swipe, and step time forward. A drop puts the gems into their final cells at once and only then
 * moves the nodes on screen, so cells can be read immediately but positions only after the
 * movement ends. Tests that open several boards close each one and run a frame before the next.
 */
#include <algorithm>
#include <cmath>

#if TAVRIN_SDL
#include "engine/render/SdlRenderer.h"
#endif
#include "engine/res/TextureCache.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using BoardFallTest = BoardTest;

// Kind -1 marks a cell as vacant and open to falls and refill; kind 0 would make it a hole
// instead.
void empty(int col, int row) {
  g_pGameLogic->SetGemKind(GameLogic::GemAt(col, row), -1);
}

TEST_F(BoardFallTest, AGemFallsForTheSquareRootOfItsDropCappedInsideTheBoard) {
  // Cells are 71 px apart and a fall of d px takes sqrt(d / 5000) s. Three cells give 213 - 15 =
  // 198 px, about 0.199 s; four would give 269 px and 0.232 s, so the 0.2 s cap applies.
  struct Case {
    const char *name;
    int emptyBelow; // empty cells under the falling gem of column 3, or 0 for a new gem at the top
    float delay;    // the column's extra delay
    float seconds;  // until it is 15 px above its cell
  };
  const Case cases[] = {
      {"TwoCells", 2, 0, std::sqrt(127.f / 5000)},   // 142 px less the 15 above the cell
      {"ThreeCells", 3, 0, std::sqrt(198.f / 5000)}, // just under the cap
      {"FourCellsTakeTheCap", 4, 0, 0.2f},
      {"SixCellsTakeTheCap", 6, 0, 0.2f},
      {"TheColumnsDelayIsAdded", 2, 0.05f, std::sqrt(127.f / 5000) + 0.05f},
      {"ANewGemIsNotCapped", 0, 0, std::sqrt(494.f / 5000)}, // from 55 px above the frame's top
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GameLogic *board = open();
    setGrid(quietGrid());
    // Written for each case, zero included, so that no case runs with the 0.05 of the one before.
    g_fdelay[3] = c.delay;
    int toRow = 0, fromRow = c.emptyBelow;
    if (c.emptyBelow == 0)
      empty(3, toRow = 6);
    for (int row = 0; row < c.emptyBelow; ++row)
      empty(3, row);
    // A falling gem must be fetched before the drop moves it to another cell; a new one can only
    // be fetched from the top cell afterwards.
    GemClass *gem = c.emptyBelow ? at(3, fromRow) : nullptr;
    board->DropGem();
    if (!gem)
      gem = at(3, 6);
    ASSERT_EQ(at(3, toRow), gem) << "the board is in its final state at once";
    EXPECT_TRUE(gem->m_bMoving);
    // The timed fall stops 15 px above the cell, and the settle covers the rest.
    float target = centre(3, toRow).y + 15;
    int frames = 0;
    // The limit of 120 frames makes a stuck gem fail the test instead of hanging it.
    while (gem->getPositionY() > target + 0.01f && frames < 120) {
      frame();
      ++frames;
    }
    // Time is counted in whole frames, hence the tolerance of one: two cells take 0.159 s, or 9.6
    // frames, and are seen as 10.
    EXPECT_NEAR(frames / 60.f, c.seconds, 1.0f / 60 + 1e-4f);
    step(0.6f); // the settle: an elastic 15 px drop of 0.50 to 0.59 s
    EXPECT_EQ(gem->getPosition(), centre(3, toRow));
    EXPECT_FALSE(gem->m_bMoving);
    close();
    frame();
  }
}

TEST_F(BoardFallTest, GemsFallPastAHoleAndTheRefillStopsAtIt) {
  GameLogic *board = open();
  setGrid(quietGrid());
  put(3, 3, 0); // a hole: it never moves and nothing lands in it
  GemClass *hole = at(3, 3), *a = at(3, 2), *b = at(3, 4);
  // From the bottom the column now reads _ _ a hole b _ _. Gem a drops two cells to row 0 and b
  // passes the hole to row 1, which leaves row 2 vacant below the hole and rows 4 to 6 vacant
  // above it.
  for (int row : {0, 1, 5, 6})
    empty(3, row);
  board->DropGem();
  EXPECT_EQ(at(3, 0), a);
  EXPECT_EQ(at(3, 1), b);
  EXPECT_EQ(at(3, 2)->m_iType, -1) << "under the hole, nothing above to fall yet";
  EXPECT_EQ(at(3, 3), hole);
  for (int row = 4; row < 7; ++row)
    EXPECT_GE(at(3, row)->m_iType, 1) << "refilled above the hole, row " << row;
  ASSERT_TRUE(settle());
  EXPECT_EQ(at(3, 3), hole);
  EXPECT_EQ(hole->m_iType, 0);
  EXPECT_EQ(hole->getPosition(), centre(3, 3));
  // Row 2, still vacant after the first drop, must be filled by the time the board is still.
  for (int row : {0, 1, 2, 4, 5, 6})
    EXPECT_GE(at(3, row)->m_iType, 1);
}

TEST_F(BoardFallTest, TheRefillBringsAtMostTwoOfEachObstacle) {
  struct Case {
    const char *name;
    int kind;
    void (*stage)(CHECKPOINTMESSAGE &);
    // A pointer to member, so that one loop can read a different counter for each obstacle.
    int GameLogic::*counter;
  };
  const Case cases[] = {
      {"Stones", 20, [](CHECKPOINTMESSAGE &s) { s.iStone = 1; }, &GameLogic::m_iStoneNum},
      {"Wood", 21, [](CHECKPOINTMESSAGE &s) { s.iWood = 1; }, &GameLogic::m_iWoodNum},
      {"Enemies26", 26, [](CHECKPOINTMESSAGE &s) { s.iEnemyType = 26; }, &GameLogic::m_iEnemyNum26},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starting again from the plain stage keeps the previous case's obstacle switched off.
    gCurrentcheckpoint = plainStage();
    c.stage(gCurrentcheckpoint);
    int most = 0;
    // What the refill brings depends on the seed. The limit must hold for all ten, and at least
    // one must reach it, or the test would also pass if obstacles never came.
    for (long seed = 1; seed <= 10; ++seed) {
      GameLogic *board = open(seed);
      setGrid(quietGrid());
      put(0, 0, c.kind);
      for (int col = 0; col < 7; ++col)
        for (int row = 1; row < 7; ++row)
          empty(col, row);
      // Read after the first obstacle is placed, so the difference covers only what the refill
      // adds: two on the board means a difference of one.
      int before = board->*c.counter;
      board->CreatGem(board);
      EXPECT_LE(count(c.kind), 2);
      EXPECT_EQ(board->*c.counter - before, count(c.kind) - 1);
      most = std::max(most, count(c.kind));
      close();
      frame();
    }
    EXPECT_EQ(most, 2);
  }
}

TEST_F(BoardFallTest, ALineMadeByASwapGoesTheGemsAboveFallAndTheCascadeRunsUntilTheBoardIsStill) {
  GameLogic *board = open();
  setGrid(quietGrid());
  put(0, 0, 6);
  put(1, 0, 6);
  put(3, 0, 6);
  GemClass *above = at(1, 1);
  swipe(centre(3, 0), {-20, 0}); // 6 6 _ 6 → 6 6 6 _
  // Long enough for the swap to finish and mark its line, but too short for the marked gems to be
  // replaced.
  step(0.21f);
  for (int col = 0; col < 3; ++col)
    EXPECT_TRUE(at(col, 0)->m_bEliminate) << col;
  EXPECT_EQ(g_pGameTimer->m_iRemain, 29);
  EXPECT_EQ(board->m_iMoveEliminateNum, 3);
  ASSERT_TRUE(settle());
  EXPECT_EQ(at(1, 0), above) << "the gem above fell into the emptied row";
  EXPECT_FALSE(hasColourLine()) << grid();
  // The line's three gems score 100 each; lines formed by the refill can only add to that.
  EXPECT_GE(board->m_iStageScore, 300);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 29) << "cascades take no step";
}

TEST_F(BoardFallTest, ThreeSwapsBeforeTheBoardIsStillShowTheComboBannerWithThree) {
  GameLogic *board = open();
  setGrid(quietGrid());
  // Three lines, each one swap away: rows 0, 0 and 4.
  for (auto [col, row, kind] : {std::tuple{0, 0, 6},
                                {1, 0, 6},
                                {2, 1, 6},
                                {4, 0, 7},
                                {5, 0, 7},
                                {6, 1, 7},
                                {0, 4, 6},
                                {1, 4, 6},
                                {2, 5, 6}})
    put(col, row, kind);
  // The swipes start one frame apart, so all three swaps are in flight together and count towards
  // the same combo. Each brings a gem down one row into its line.
  for (auto [col, row] : {std::pair{2, 1}, {6, 1}, {2, 5}}) {
    swipe(centre(col, row), {0, -20});
    frame();
  }
  EXPECT_EQ(g_pGameTimer->m_iRemain, 30) << "the swaps are still under way";
  step(0.2f);
  EXPECT_EQ(board->m_iCascadeNum, 3);
  EXPECT_EQ(board->m_iMatchNum, 3);
  EXPECT_EQ(g_pGameTimer->m_iRemain, 27);

  // The banner is recognised by its texture pointer, which relies on the cache returning the same
  // object for the same path.
  tv::Texture2D *bannerPicture = tv::TextureCache::shared().addImage("UI/Countdown/main_combo_icon.png");
  tv::Sprite *banner = nullptr;
  for (int frames = 0; !banner && frames < 90; ++frames) {
    frame();
    for (tv::Node *child : board->getChildren())
      if (auto *sprite = dynamic_cast<tv::Sprite *>(child); sprite && sprite->getTexture() == bannerPicture)
        banner = sprite;
  }
  ASSERT_TRUE(banner);
  tv::Ptr<tv::Sprite> held(banner); // outlives its removal, so the test can see it gone
  EXPECT_EQ(board->m_iRating, 3) << "three matches since the board was last still";
  EXPECT_EQ(board->m_iCascadeNum, 0);
  ASSERT_EQ(banner->getChildrenCount(), 1u);
  auto *digit = static_cast<tv::Sprite *>(banner->getChildren()[0]);
  EXPECT_EQ(digit->getTextureRect(), tv::Rect(0, 3 * 40, 30, 40)) << "digit 3 of the strip";
  ASSERT_TRUE(settle());
  EXPECT_FALSE(held->getParent()) << "the banner goes after 0.6 s";
}

TEST_F(BoardFallTest, TheNextPopupSpendsTheRatingAndASingleMatchLeavesItAsItWas) {
  GameLogic *board = open();
  setGrid(quietGrid());
  board->m_iRating = 2;
  put(0, 0, 6);
  put(1, 0, 6);
  put(3, 0, 6);
  swipe(centre(3, 0), {-20, 0});
  step(0.25f);
  EXPECT_EQ(board->m_iRating, 0) << "the match's popup showed the badge";
  tv::Texture2D *cool = tv::TextureCache::shared().addImage("UI/Countdown/main_cool_icon.png");
  tv::Texture2D *banner = tv::TextureCache::shared().addImage("UI/Countdown/main_combo_icon.png");
  auto shown = [&](tv::Texture2D *picture) {
    for (tv::Node *child : board->getChildren())
      if (auto *sprite = dynamic_cast<tv::Sprite *>(child); sprite && sprite->getTexture() == picture)
        return true;
    return false;
  };
  EXPECT_TRUE(shown(cool));
  // The popup has just spent the rating, so it is set again to show that a refill after a single
  // match neither clears nor replaces it.
  board->m_iRating = 2;
  step(0.6f); // the refill: one match since the board was last still
  EXPECT_EQ(board->m_iRating, 2);
  EXPECT_FALSE(shown(banner)) << "one swap makes no combo";
}

#if TAVRIN_SDL // drawn by the software renderer, which a build without SDL (a phone's) has not
// What the board shows at a point (design units) with and without one gem drawn.
struct Seen {
  tv::Color4B with, without;
};
// Draws the scene twice, hiding the gem the second time, and reads the same pixel from both. Equal
// colours mean the gem adds nothing at that point. The point is in world coordinates, and the gem
// is made visible again before returning.
Seen seenAt(tv::Scene &scene, GemClass *gem, tv::Vec2 at) {
  tv::OffscreenRenderer a(1024, 615), b(1024, 615);
  a.renderer().render(scene);
  gem->setVisible(false);
  b.renderer().render(scene);
  gem->setVisible(true);
  // World y grows upwards and pixel rows grow downwards: y 100 is row 514 of 615.
  int x = static_cast<int>(at.x), y = 614 - static_cast<int>(at.y);
  return {a.pixel(x, y), b.pixel(x, y)};
}

TEST_F(BoardFallTest, AGemDroppingInIsSeenOnlyOnceItIsOverTheBoard) {
  open();
  setGrid(quietGrid());
  GemClass *inside = at(3, 3);
  // A control: unless a gem at rest changes its pixel, equal pixels for the falling one would
  // prove nothing.
  Seen board = seenAt(*scene, inside, g_pGameLogic->convertToWorldSpace(inside->m_vHomePos));
  EXPECT_NE(board.with, board.without) << "a gem on the board is drawn";

  // The top cell empties and a new gem drops into it from above the board.
  GemClass *dropping = at(3, 6);
  // Half of the 71 px cell pitch above the top cell's centre.
  const float boardTop = dropping->m_vHomePos.y + 35.5f;
  empty(3, 6);
  bool above = false;
  for (int frames = 0; frames < 120 && !above; ++frames) {
    frame();
    float y = dropping->getPositionY();
    // The vacant cell's node is reused for the new gem, so it counts only once it has a kind
    // again. At 45 px above the edge, a gem one cell high clears the board by 9.5 px.
    above = dropping->m_iType != -1 && y > boardTop + 45 && y < boardTop + 80;
  }
  ASSERT_TRUE(above) << "the new gem was never seen falling just above the board";
  Seen falling = seenAt(*scene, dropping, g_pGameLogic->convertToWorldSpace(dropping->getPosition()));
  EXPECT_EQ(falling.with, falling.without) << "a gem above the board is drawn over what is there";
}
#endif

} // namespace
