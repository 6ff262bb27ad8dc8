#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/GemPostion.h"
#include "game/stagedata/StageRecords.h"

// The board's rules on plain cells, without a scene node: what lines up, which moves the
// board takes, what a match makes and is worth, how a board is dealt and shuffled, what
// counts for the goals and how many stars a score earns. The board layer animates what
// these decide; the bots, the playtest and the content checker ask the same functions.
// Random draws come from the game's generator (lrand48), in the order the layer has always
// made them, so a seed still gives the same game.

namespace rules {

// The kind of a cell.
enum GemKind : int {
  kStoneBlock = -2, // has a picture, never matches; nothing places it
  kEmpty = -1,      // no gem (yet): a cell waiting for a fall or the refill
  kHole = 0,        // no cell: falling gems pass it, the refill stops at it
  kFirstColour = 1,
  kLastColour = 7,
  kFourStar = 13,
  kFiveStar = 15,
  kStone = 20,
  kWoodBlock = 21,
  kChainGoal = 22,    // no cell holds it; a goal of this kind counts broken chains
  kJumpingEnemy = 23, // jumps once every matched gem is gone
  kEnemy24 = 24,
  kArmouredEnemy = 25, // three lives
  kRoamingEnemy = 26,  // also dropped in by the refill
  kShieldedEnemy = 27, // two lives
};

constexpr int kSide = 7; // columns and rows

inline bool IsColour(int kind) {
  return kind >= kFirstColour && kind <= kLastColour;
}
inline bool IsEnemyKind(int kind) {
  return kind >= kJumpingEnemy && kind <= kShieldedEnemy;
}
// Stones, wooden blocks, the reserved kind and enemies.
inline bool IsObstacleOrEnemy(int kind) {
  return kind >= kStone;
}
// Kinds the four-stars' blasts pass over and a five-star swapped onto only vanishes at.
inline bool IsProtected(int kind) {
  return kind == kStone || kind == kWoodBlock || IsEnemyKind(kind);
}
// Kinds that line up: all but the stone block, empty cells, holes and the special gems (three
// enemies or wooden blocks of a kind in a line go too).
inline bool Matchable(int kind) {
  return kind != kStoneBlock && kind != kEmpty && kind != kHole && kind != kFourStar && kind != kFiveStar;
}

struct Cell {
  int kind = kEmpty;
  bool chained = false;
  bool clearing = false; // marked by a match and on its way out
};

// The 49 cells, index col × 7 + row as the layer's gem array; row 0 is the bottom row.
struct Board {
  std::array<Cell, kSide * kSide> cells;

  static bool OnBoard(int col, int row) { return col >= 0 && col < kSide && row >= 0 && row < kSide; }
  Cell &at(int col, int row) { return cells[col * kSide + row]; }
  const Cell &at(int col, int row) const { return cells[col * kSide + row]; }
  // The kind of a cell, kEmpty off the board.
  int KindAt(int col, int row) const { return OnBoard(col, row) ? at(col, row).kind : kEmpty; }
};

// Cells as (col, row).
using CellSet = std::set<std::pair<int, int>>;

// Whether a swap can take the cell: something there, not a hole or a stone, not chained.
bool Swappable(const Cell &cell);

// --- matching

// The match a gem makes where it lands or is swapped to: the equal unchained cells beside it
// that are not already clearing, along its row and column (nearest first, right then left, up
// then down); an arm of two or more is a line.
struct Match {
  std::vector<GemPostion> rowArm, columnArm; // without the anchor
  bool rowLine = false, columnLine = false;
  bool Cross() const { return rowLine && columnLine; }
  // The matched gems besides the anchor: both arms of a cross, else the line's arm.
  int Others() const;
  // What the anchor becomes instead of vanishing (a gem's m_iSpecial): 1 a four-star, 3 a
  // five-star, 0 nothing (a line of three).
  int Special() const;
  // Spirit energy the match credits.
  int Reiki() const;
};
// The match at (col, row), or nothing when no line forms there. A chained anchor can match:
// a chained gem that falls into a line goes with it.
std::optional<Match> MatchAt(const Board &board, int col, int row);
// Points of each gem of a match of `total` gems, the anchor included.
int GemScore(int total);

// The cells of the lines through an unchained cell of a board at rest (none for a chained one).
void LineCells(const Board &board, int col, int row, CellSet &cells);
// The cells of every line on a board at rest.
CellSet AllLines(const Board &board);
// The longest straight run of the cell's kind through it, as a player's eye measures it
// (chains not told apart); 0 for a kind that does not match.
int LongestRun(const Board &board, int col, int row);

// --- moves

// The first move in scan order: the gem and the direction it should go (0 up, 1 down, 2 left,
// 3 right; -1 for a special gem set off where it stands). False when the board has none.
bool FindMove(const Board &board, int &col, int &row, int &direction);
// Whether `kind` at (col, row) stands in a line of three, with the cell at (movedCol,
// movedRow) holding `movedKind` meanwhile.
bool MakesLine(const Board &board, int col, int row, int kind, int movedKind, int movedCol, int movedRow);
// Whether `kind` at (col, row) would complete three in a line with the two cells to its left
// or the two below it (the deal fills the board in that order).
bool CompletesLine(const Board &board, int col, int row, int kind);

// --- five-stars

// The cells a five-star swapped onto a four-star turns into four-stars.
inline constexpr std::array<std::pair<int, int>, 5> kFourStarCells = {
    {{1, 1}, {5, 1}, {1, 5}, {5, 5}, {3, 3}}};
// The cells the five-star clears besides itself: every gem of a colour it is swapped onto;
// swapped onto a five-star, every cell but the holes, the empty cells and the enemies with
// lives (which lose one); nothing for anything else.
CellSet FiveStarClears(const Board &board, int kind);

// --- enemies

// What a hit does to an enemy: the kind-25 enemy's first life takes its armour, a last life or
// shield cracks, and then the enemy is destroyed; kinds 24..27 take hits, no other.
enum class EnemyHit { None, Armour, Crack, Destroyed };
EnemyHit HitOn(int kind, int life, int shield);
// Whether removing a matched gem hits the enemy of `kind` beside it: the enemies with lives
// always, kinds 24 and 26 on a stage of that enemy kind.
inline bool HitBesideRemoval(int kind, int stageEnemy) {
  return kind == kArmouredEnemy || kind == kShieldedEnemy ||
         ((kind == kEnemy24 || kind == kRoamingEnemy) && kind == stageEnemy);
}
// Whether a jumping enemy may land on a cell of this kind.
inline bool JumpLandsOn(int kind) {
  return kind != kEmpty && (kind < kStone || kind > kJumpingEnemy) && kind != kRoamingEnemy;
}

// --- gravity and refill

// The row of the gem that falls into the empty cell (col, row): the nearest above it that is
// not empty, clearing or a hole; -1 when there is none.
int FallSource(const Board &board, int col, int row);
// Every empty cell, column by column from the bottom, takes the nearest gem above it that is
// not clearing, passing holes; the cells left empty at the top wait for the refill.
// Calls `fell` with each move (from, to) in that order.
void Fall(Board &board, const std::function<void(GemPostion from, GemPostion to)> &fell = {});
// The empty cells at the top of a column, which the refill fills; a hole or a gem ends them.
int EmptyAtTop(const Board &board, int col);
// What the refill drops in on a stage.
struct Refill {
  int colours = 1; // 1 or more
  bool wood = false, stone = false, roamingEnemy = false;
};
// The kind of one new gem: a colour, or now and then a wooden block, a stone or a roaming
// enemy while the board holds fewer than two of it.
int RefillKind(const Board &board, const Refill &refill);

// --- dealing and shuffling

// Deals a stage's first board: each cell, column by column from the bottom, draws one of
// `colours` (1 or more) colours after `reseed` until it completes no line with the two to its left or
// below. Returns the cells where every draw of 100 did (they keep the last).
std::vector<std::pair<int, int>> Deal(Board &board, int colours, const std::function<void()> &reseed);

// One obstacle put on the dealt board: a stone, wooden block or enemy kind, or a chain.
struct Placement {
  int col, row;
  int kind; // what the cell becomes; kChainGoal for a chain on what it holds
};
// What the stage's start puts on the dealt board, in the order placed: two stones off the
// bottom row, two wooden blocks, the chains, then the enemy kind's number (two of the roaming
// kind). Each takes a random cell that fits, wooden blocks and enemies apart from the row and
// column of the one placed before; all but the stones draw after `reseed`.
struct Obstacles {
  std::vector<Placement> placed;
  int stones = 0, woods = 0, enemies = 0;
  // What could not all be placed: after 1000 draws without a fitting cell the rest is left out.
  struct Short {
    const char *what;
    int placed, count;
  };
  std::vector<Short> shortOf;
};
// Random cells drawn for one obstacle before giving up on it: when a fitting cell exists,
// missing it this often is practically impossible.
constexpr int kMaxPlacementDraws = 1000;
Obstacles PlaceObstacles(Board &board, const CHECKPOINTMESSAGE &stage, const std::function<void()> &reseed);

// Swaps the shuffle makes, in order: each cell but the holes draws a partner that makes no
// line where either lands (up to 200 draws, then it keeps its gem). Applies them to `board`.
std::vector<std::pair<GemPostion, GemPostion>> ShuffleSwaps(Board &board);
// Deals the colours of `board` afresh with `colours` (1 or more) colours, drawing after `reseed` each deal,
// into a board without a line and with a move; false (the last deal left) when none of 200 has.
bool DealAfresh(Board &board, int colours, const std::function<void()> &reseed);

// --- goals and stars

// The goal kind a removed cell counts for (a chain counts, not the colour under it), or -1.
int GoalKind(const Cell &cell);
// Whether a goal of this kind is counted in a stage: enemies always, the rest on step stages.
inline bool GoalCounts(int goal, bool stepStage) {
  return IsEnemyKind(goal) || stepStage;
}
// Whether the stage ever clears something that counts for goal kind `goal`.
bool StageProduces(const CHECKPOINTMESSAGE &stage, int goal);
// Empty when every goal of a step stage counts something the stage can clear; otherwise the
// goals that can never be counted.
std::string CheckStageGoals(const CHECKPOINTMESSAGE &stage, const STEPMESSAGE &steps);
// Empty when the stage record can be played; otherwise what breaks the board's rules.
std::string CheckStageData(const CHECKPOINTMESSAGE &stage);
enum class GoalResult { Open, Won, Lost };
// The goals' verdict on a step stage with these counts: a limit reached loses, the win
// table's targets met win.
GoalResult GoalOutcome(const STEPMESSAGE &steps, const int (&counts)[3]);

// --- scores

// Points for each step left when a step stage is won.
constexpr int kStepBonus = 2000;
// `score` plus `points`, held to the score cap.
int AddPoints(int score, int64_t points);
// Stars a score earns on the stage: 0 below the one-star score, else 1..3.
int StarsFor(const CHECKPOINTMESSAGE &stage, int score);

} // namespace rules
