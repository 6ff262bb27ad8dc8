// The board's rules on plain cells: matching, the move scan, five-star reach, gravity, the
// deal and the shuffle, goals and stars.
#include "game/board/BoardRules.h"

#include <algorithm>
#include <cstdlib>

#include "protocol/GameNumbers.h"

namespace rules {

namespace {

// Partner draws for one cell before it keeps its gem: a board where no partner fits would
// otherwise never finish.
constexpr int kMaxPartnerDraws = 200;
// Fresh deals tried for one that has a move and no line.
constexpr int kMaxDeals = 200;
// Colour draws for one cell of a fresh deal before it keeps the last.
constexpr int kMaxDealDraws = 20;
// A first deal's colour draw fails only when every colour would make a line (two colours at
// most); after this many draws the cell keeps its last one.
constexpr int kMaxColourDraws = 100;

// Obstacle counts the board always has room for under the placement rules.
constexpr int kMaxChains = 47;  // every cell but the two stones
constexpr int kMaxEnemies = 33; // 45 free cells, 12 shut out by the last placement's row and column

} // namespace

bool Swappable(const Cell &cell) {
  return cell.kind != kEmpty && cell.kind != kHole && cell.kind != kStone && !cell.chained;
}

// --- matching

int Match::Others() const {
  return static_cast<int>(Cross() ? rowArm.size() + columnArm.size()
                                  : (rowLine ? rowArm.size() : columnArm.size()));
}

int Match::Special() const {
  const int n = Others();
  return Cross() || n >= 4 ? 3 : n == 3 ? 1 : 0;
}

int Match::Reiki() const {
  const int n = Others();
  return Cross() || n >= 5 ? 8 : n == 4 ? 5 : n == 3 ? 2 : 0;
}

std::optional<Match> MatchAt(const Board &board, int col, int row) {
  const int kind = board.at(col, row).kind;
  if (kind == kStoneBlock || kind == kFourStar || kind == kFiveStar)
    return std::nullopt;
  auto joins = [&](int c, int r) {
    if (!Board::OnBoard(c, r))
      return false;
    const Cell &cell = board.at(c, r);
    return cell.kind == kind && !cell.clearing && !cell.chained;
  };
  Match match;
  if (kind != kEmpty && kind != kHole) {
    for (int r = row + 1; joins(col, r); ++r)
      match.columnArm.push_back({r, col});
    for (int r = row - 1; joins(col, r); --r)
      match.columnArm.push_back({r, col});
    for (int c = col + 1; joins(c, row); ++c)
      match.rowArm.push_back({row, c});
    for (int c = col - 1; joins(c, row); --c)
      match.rowArm.push_back({row, c});
  }
  match.rowLine = match.rowArm.size() >= 2;
  match.columnLine = match.columnArm.size() >= 2;
  if (!match.rowLine && !match.columnLine)
    return std::nullopt;
  return match;
}

int GemScore(int total) {
  return total < 3 ? 100 : static_cast<int>(100 * (1 + (total - 3) * 0.5));
}

void LineCells(const Board &board, int col, int row, CellSet &cells) {
  if (board.at(col, row).chained)
    return;
  const std::optional<Match> match = MatchAt(board, col, row);
  if (!match)
    return;
  cells.insert({col, row});
  if (match->rowLine)
    for (GemPostion p : match->rowArm)
      cells.insert({p.col, p.row});
  if (match->columnLine)
    for (GemPostion p : match->columnArm)
      cells.insert({p.col, p.row});
}

CellSet AllLines(const Board &board) {
  CellSet cells;
  for (int col = 0; col < kSide; ++col)
    for (int row = 0; row < kSide; ++row)
      LineCells(board, col, row, cells);
  return cells;
}

int LongestRun(const Board &board, int col, int row) {
  const int kind = board.at(col, row).kind;
  if (!Matchable(kind))
    return 0;
  int longest = 0;
  for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
    int length = 1;
    for (int i = 1; board.KindAt(col + dc * i, row + dr * i) == kind; ++i)
      ++length;
    for (int i = 1; board.KindAt(col - dc * i, row - dr * i) == kind; ++i)
      ++length;
    longest = std::max(longest, length);
  }
  return longest;
}

// --- moves

bool FindMove(const Board &board, int &col, int &row, int &direction) {
  // A cell joins a line of kind k when it holds k and is not chained.
  auto joins = [&](int c, int r, int k) {
    return Board::OnBoard(c, r) && board.at(c, r).kind == k && !board.at(c, r).chained;
  };
  // What a gem can move into: on the board and a cell a swap can use.
  auto target = [&](int c, int r) { return Board::OnBoard(c, r) && Swappable(board.at(c, r)); };
  for (int c = 0; c < kSide; ++c) {
    for (int r = 0; r < kSide; ++r) {
      const Cell &g = board.at(c, r);
      const int k = g.kind;
      // A four-star is set off by a touch; a five-star by a swap onto any neighbour it can
      // move into (one boxed in by chains, stones and holes is no move).
      if (k == kFourStar ||
          (k == kFiveStar && !g.chained &&
           (target(c - 1, r) || target(c + 1, r) || target(c, r - 1) || target(c, r + 1)))) {
        col = c, row = r, direction = -1;
        return true;
      }
      // A chained gem cannot be moved at all, and a five-star makes no line.
      if (!Swappable(g) || k == kFiveStar)
        continue;
      // Slides: the gem moves one cell and extends two equal gems beyond the target.
      const int slides[4][3] = {{0, -1, 1}, {0, 1, 0}, {-1, 0, 2}, {1, 0, 3}};
      for (auto [dc, dr, dir] : slides) {
        if (target(c + dc, r + dr) && joins(c + 2 * dc, r + 2 * dr, k) && joins(c + 3 * dc, r + 3 * dr, k)) {
          col = c, row = r, direction = dir;
          return true;
        }
      }
      // Side completions: the gem moves one cell and lands beside equal gems across the move.
      const int sides[4][3] = {{0, 1, 0}, {0, -1, 1}, {1, 0, 3}, {-1, 0, 2}};
      for (auto [dc, dr, dir] : sides) {
        const int tc = c + dc, tr = r + dr;
        if (!target(tc, tr))
          continue;
        // Across the move: along the row for a vertical move, along the column for a sideways one.
        const int ac = dr != 0 ? 1 : 0, ar = dr != 0 ? 0 : 1;
        int equal = 0;
        for (int s = 1; joins(tc + s * ac, tr + s * ar, k); ++s)
          ++equal;
        for (int s = 1; joins(tc - s * ac, tr - s * ar, k); ++s)
          ++equal;
        if (equal >= 2) {
          col = c, row = r, direction = dir;
          return true;
        }
      }
    }
  }
  return false;
}

bool MakesLine(const Board &board, int col, int row, int kind, int movedKind, int movedCol, int movedRow) {
  if (kind == kEmpty || kind == kHole)
    return false;
  auto kindAt = [&](int c, int r) {
    if (c == col && r == row)
      return kind;
    if (c == movedCol && r == movedRow)
      return movedKind;
    return board.KindAt(c, r);
  };
  auto run = [&](int dc, int dr) {
    int n = 0;
    while (n < kSide && kindAt(col + dc * (n + 1), row + dr * (n + 1)) == kind)
      ++n;
    return n;
  };
  return run(-1, 0) + run(1, 0) >= 2 || run(0, -1) + run(0, 1) >= 2;
}

bool CompletesLine(const Board &board, int col, int row, int kind) {
  auto same = [&](int c, int r) { return Board::OnBoard(c, r) && board.at(c, r).kind == kind; };
  return (same(col - 1, row) && same(col - 2, row)) || (same(col, row - 1) && same(col, row - 2));
}

// --- five-stars

CellSet FiveStarClears(const Board &board, int kind) {
  CellSet cells;
  for (int col = 0; col < kSide; ++col)
    for (int row = 0; row < kSide; ++row) {
      const int k = board.at(col, row).kind;
      if ((IsColour(kind) && k == kind) ||
          (kind == kFiveStar && k != kEmpty && k != kHole && k != kArmouredEnemy && k != kShieldedEnemy))
        cells.insert({col, row});
    }
  return cells;
}

// --- enemies

EnemyHit HitOn(int kind, int life, int shield) {
  if (kind < kEnemy24 || kind > kShieldedEnemy)
    return EnemyHit::None;
  if (kind == kArmouredEnemy && life == 2)
    return EnemyHit::Armour;
  if ((kind == kArmouredEnemy && life == 1) || (kind == kShieldedEnemy && shield == 1))
    return EnemyHit::Crack;
  return EnemyHit::Destroyed;
}

// --- gravity

int FallSource(const Board &board, int col, int row) {
  for (int above = row + 1; above < kSide; ++above) {
    const Cell &source = board.at(col, above);
    if (source.kind != kEmpty && !source.clearing && source.kind != kHole)
      return above;
  }
  return -1;
}

void Fall(Board &board, const std::function<void(GemPostion from, GemPostion to)> &fell) {
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide - 1; ++row) {
      if (board.at(col, row).kind != kEmpty)
        continue;
      if (const int above = FallSource(board, col, row); above >= 0) {
        std::swap(board.at(col, above), board.at(col, row));
        if (fell)
          fell({above, col}, {row, col});
      }
    }
  }
}

int EmptyAtTop(const Board &board, int col) {
  int k = 0;
  while (k < kSide && board.at(col, kSide - 1 - k).kind == kEmpty)
    ++k;
  return k;
}

int RefillKind(const Board &board, const Refill &refill) {
  auto fewerThanTwo = [&](int kind) {
    return std::count_if(board.cells.begin(), board.cells.end(),
                         [kind](const Cell &c) { return c.kind == kind; }) < 2;
  };
  int kind = static_cast<int>(lrand48() % refill.colours) + 1;
  if (fewerThanTwo(kWoodBlock) && refill.wood && lrand48() % 8 == 0)
    kind = kWoodBlock;
  if (fewerThanTwo(kStone) && refill.stone && kind != kWoodBlock && lrand48() % 2 == 0)
    kind = kStone;
  if (fewerThanTwo(kRoamingEnemy) && refill.roamingEnemy && kind != kStone && kind != kWoodBlock &&
      lrand48() % 8 == 0)
    kind = kRoamingEnemy;
  return kind;
}

// --- dealing and shuffling

std::vector<std::pair<int, int>> Deal(Board &board, int colours, const std::function<void()> &reseed) {
  std::vector<std::pair<int, int>> gaveUp;
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      int kind = 0;
      int draws = 0;
      do {
        reseed();
        kind = static_cast<int>(lrand48() % colours) + 1;
      } while (CompletesLine(board, col, row, kind) && ++draws < kMaxColourDraws);
      board.at(col, row) = {kind};
      if (draws == kMaxColourDraws)
        gaveUp.push_back({col, row});
    }
  }
  return gaveUp;
}

Obstacles PlaceObstacles(Board &board, const CHECKPOINTMESSAGE &stage, const std::function<void()> &reseed) {
  Obstacles out;
  bool haveLast = false;
  int lastCol = 0, lastRow = 0;
  // `count` of one obstacle, each on a drawn cell that `fits`; the number placed.
  auto place = [&](const char *what, int count, bool reseeds, bool apartFromLast, int kind, auto fits) {
    for (int placed = 0; placed < count; ++placed) {
      bool done = false;
      for (int draw = 0; draw < kMaxPlacementDraws && !done; ++draw) {
        if (reseeds)
          reseed();
        const int col = static_cast<int>(lrand48() % kSide);
        const int row = static_cast<int>(lrand48() % kSide);
        if (apartFromLast && haveLast && (col == lastCol || row == lastRow))
          continue;
        Cell &cell = board.at(col, row);
        if (!fits(cell, row))
          continue;
        if (kind == kChainGoal)
          cell.chained = true;
        else
          cell.kind = kind;
        out.placed.push_back({col, row, kind});
        if (apartFromLast) {
          haveLast = true;
          lastCol = col;
          lastRow = row;
        }
        done = true;
      }
      if (!done) {
        out.shortOf.push_back({what, placed, count});
        return placed;
      }
    }
    return std::max(count, 0);
  };
  auto outside = [](int kind, int low, int high) { return kind < low || kind > high; };

  if (stage.iStone > 0)
    out.stones = place("stones", 2, false, false, kStone, [&](const Cell &cell, int row) {
      return row != 0 && outside(cell.kind, kStone, kChainGoal);
    });
  if (stage.iWood > 0)
    out.woods = place("wooden blocks", 2, true, true, kWoodBlock,
                      [&](const Cell &cell, int) { return outside(cell.kind, kStone, kChainGoal); });
  if (stage.iChain > 0)
    // Nor a wooden block: a chained block could never lose its chain, and a five-star
    // clearing around one left the board unable to settle.
    place("chains", stage.iChain, true, false, kChainGoal, [](const Cell &cell, int) {
      return !cell.chained && cell.kind != kStone && cell.kind != kWoodBlock && cell.kind != kStoneBlock;
    });

  const int enemy = stage.iEnemyType;
  if (!IsEnemyKind(enemy))
    return out;
  // Each enemy kind keeps off the kinds from 20 up to its own (26 to the two before it) and off kind 26.
  const int highest = enemy == kRoamingEnemy ? kChainGoal : enemy;
  auto fits = [&](const Cell &cell, int) {
    return outside(cell.kind, kStone, highest) && (enemy > kRoamingEnemy || cell.kind != kRoamingEnemy);
  };
  out.enemies = place("enemies", enemy == kRoamingEnemy ? 2 : stage.iEnemyNum, true, true, enemy, fits);
  return out;
}

std::vector<std::pair<GemPostion, GemPostion>> ShuffleSwaps(Board &board) {
  std::vector<std::pair<GemPostion, GemPostion>> swaps;
  for (int col = 0; col < kSide; ++col) {
    for (int row = 0; row < kSide; ++row) {
      const int kind = board.at(col, row).kind;
      if (kind == kHole)
        continue; // holes stay
      bool found = false;
      int rc = 0, rr = 0;
      for (int draw = 0; draw < kMaxPartnerDraws && !found; ++draw) {
        rr = static_cast<int>(lrand48() % kSide);
        rc = static_cast<int>(lrand48() % kSide);
        const int other = board.at(rc, rr).kind;
        if (other == kHole)
          continue;
        // Neither gem may make a line where it lands.
        const bool itself = rc == col && rr == row;
        if (!itself && (MakesLine(board, col, row, other, kind, rc, rr) ||
                        MakesLine(board, rc, rr, kind, other, col, row)))
          continue;
        found = true;
      }
      if (!found || (rc == col && rr == row))
        continue;
      std::swap(board.at(col, row), board.at(rc, rr));
      swaps.push_back({{row, col}, {rr, rc}});
    }
  }
  return swaps;
}

bool DealAfresh(Board &board, int colours, const std::function<void()> &reseed) {
  // Only the ordinary gems are dealt again; obstacles, enemies, holes and chains stay put.
  for (int deal = 0; deal < kMaxDeals; ++deal) {
    reseed();
    for (int col = 0; col < kSide; ++col) {
      for (int row = 0; row < kSide; ++row) {
        Cell &cell = board.at(col, row);
        if (!IsColour(cell.kind))
          continue;
        int kind = 1;
        for (int draw = 0; draw < kMaxDealDraws; ++draw) {
          kind = static_cast<int>(lrand48() % colours) + 1;
          if (!MakesLine(board, col, row, kind, kind, col, row))
            break;
        }
        cell.kind = kind;
      }
    }
    bool lineFree = true;
    for (int col = 0; col < kSide && lineFree; ++col)
      for (int row = 0; row < kSide && lineFree; ++row) {
        const int kind = board.at(col, row).kind;
        lineFree = !(IsColour(kind) && MakesLine(board, col, row, kind, kind, col, row));
      }
    int c = 0, r = 0, d = 0;
    if (lineFree && FindMove(board, c, r, d))
      return true;
  }
  return false;
}

// --- goals and stars

int GoalKind(const Cell &cell) {
  const int kind = cell.kind;
  if (cell.chained && kind != kStone && kind != kWoodBlock)
    return kChainGoal; // a chain counts, not the colour under it
  if (IsColour(kind))
    return kind - 1;
  if (kind == kStone || kind == kWoodBlock || IsEnemyKind(kind))
    return kind;
  return -1;
}

bool StageProduces(const CHECKPOINTMESSAGE &stage, int goal) {
  if (goal >= 0 && goal <= 6)
    return goal < std::min(stage.iColorNum, int{kLastColour});
  switch (goal) {
  case kStone:
    return stage.iStone > 0;
  case kWoodBlock:
    return stage.iWood > 0;
  case kChainGoal:
    return stage.iChain > 0;
  default:
    // An enemy goal counts the stage's one enemy kind.
    return IsEnemyKind(goal) && goal == stage.iEnemyType && stage.iEnemyNum > 0;
  }
}

std::string CheckStageGoals(const CHECKPOINTMESSAGE &stage, const STEPMESSAGE &steps) {
  if (stage.iTime != 0)
    return "";
  std::string problems;
  const int kinds[3] = {steps.iTaskType1, steps.iTaskType2, steps.iTaskType3};
  for (int i = 0; i < 3; ++i)
    if (kinds[i] != -1 && !StageProduces(stage, kinds[i]))
      problems += std::string(problems.empty() ? "" : "; ") + "goal " + std::to_string(i + 1) +
                  " counts kind " + std::to_string(kinds[i]) + ", which this stage never clears";
  return problems;
}

std::string CheckStageData(const CHECKPOINTMESSAGE &stage) {
  std::vector<std::string> problems;
  if (stage.iColorNum < 3)
    problems.push_back("str (colours) is " + std::to_string(stage.iColorNum) +
                       ": a board needs at least 3 colours to be filled without lines of three");
  if (stage.iChain > kMaxChains)
    problems.push_back("strh (chains) is " + std::to_string(stage.iChain) + ": at most " +
                       std::to_string(kMaxChains) + " gems can be chained");
  const bool placedOneByOne = IsEnemyKind(stage.iEnemyType) && stage.iEnemyType != kRoamingEnemy;
  if (placedOneByOne && stage.iEnemyNum > kMaxEnemies)
    problems.push_back("stre (enemies) is " + std::to_string(stage.iEnemyNum) + ": at most " +
                       std::to_string(kMaxEnemies) + " enemies fit the placement rules");
  std::string joined;
  for (const std::string &p : problems)
    joined += (joined.empty() ? "" : "; ") + p;
  return joined;
}

GoalResult GoalOutcome(const STEPMESSAGE &steps, const int (&counts)[3]) {
  const int targets[3] = {steps.iTaskNum1, steps.iTaskNum2, steps.iTaskNum3};
  for (int i = 0; i < 3; ++i)
    if (targets[i] < 0 && counts[i] >= -targets[i])
      return GoalResult::Lost;
  const int a = targets[0], b = targets[1], c = targets[2];
  const int x = counts[0], y = counts[1], z = counts[2];
  bool won = false;
  if (a < 0)
    won = y >= b && z >= c;
  else if (a > 0 && b < 0)
    won = x >= a && z >= c;
  else if (a > 0 && b > 0 && c > 0)
    won = x >= a && y >= b && z >= c;
  else if (a > 0 && b > 0 && c < 0)
    won = x >= a && y >= b;
  // A target of 0 in the first two slots, or in the third after two targets, never wins here.
  return won ? GoalResult::Won : GoalResult::Open;
}

int AddPoints(int score, int64_t points) {
  return static_cast<int>(std::min<int64_t>(int64_t(score) + points, kMaxScore));
}

int StarsFor(const CHECKPOINTMESSAGE &stage, int score) {
  if (score < stage.iOneStarScore)
    return 0;
  return score >= stage.iThreeStarScore ? 3 : score >= stage.iTwoStarScore ? 2 : 1;
}

} // namespace rules
