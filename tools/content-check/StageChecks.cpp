// The rules of stage data (assets/xml/README.md, "Stage"): every stage can be set up by the
// board, played to its goals and rewarded.
#include "tools/content-check/Checks.h"
#include "tools/content-check/StageData.h"

#include "game/board/BoardRules.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace contentcheck {

namespace {

// Judges stages by a table of rule functions, each returning an empty text for a stage that keeps
// the rule, or its faults joined by "; ". checkStageData() takes the maps in order, loads the
// stages of each and runs the whole table on them, counting one check per stage and rule however
// many faults the text names. Steps and goals depend on the kind of stage: limit() handles both
// kinds, goals() only step stages.
const char kCheckPointFile[] = "xml/check_point.xml";
const char kTaskSetFile[] = "xml/task_set.xml";
const char kSetFile[] = "xml/set.xml";

std::string str(int value) {
  return std::to_string(value);
}

bool within(int value, int low, int high) {
  return value >= low && value <= high;
}

bool isColour(int kind) {
  return within(kind, 0, 6);
}

// A value below zero also makes a time stage, which limit() then faults as outside 60..120.
bool isTimeStage(const Stage &s) {
  return s.cp.iTime != 0;
}

// Collects what is wrong with one stage under one rule.
class Problems {
public:
  // The caller builds the message even when `ok` is true, so its parts must be computable for a
  // good stage too.
  void unless(bool ok, const std::string &what) {
    if (!ok)
      text_ += (text_.empty() ? "" : "; ") + what;
  }
  std::string text() const { return text_; }

private:
  std::string text_;
};

// --- xml/check_point.xml

// What the board itself refuses to set up, and goals it could never count on the stage.
std::string boardRules(const Stage &s) {
  // Both board checks run even if the first finds something; the separator is added only when both
  // have text.
  std::string setUp = rules::CheckStageData(s.cp), goals = rules::CheckStageGoals(s.cp, s.step);
  return setUp + (setUp.empty() || goals.empty() ? "" : "; ") + goals;
}

std::string rewards(const Stage &s) {
  Problems p;
  p.unless(within(s.cp.iColorNum, 4, 7), "str (colours) is " + str(s.cp.iColorNum) + ", not 4..7");
  p.unless(s.cp.iRewardSwitch == 1, "stra (reward switch) is " + str(s.cp.iRewardSwitch) + ", not 1");
  p.unless(within(s.cp.iRewardOdds, 0, 99),
           "strc (reward chance) is " + str(s.cp.iRewardOdds) + ", not 0..99");
  p.unless(within(s.cp.iRewardID, 30, 49), "strb (quest item) is " + str(s.cp.iRewardID) + ", not 30..49");
  return p.text();
}

std::string obstacles(const Stage &s) {
  const CHECKPOINTMESSAGE &c = s.cp;
  Problems p;
  // The kind is settled before the number. An unknown kind such as 22 gives one fault and its
  // number is not judged, because the range depends on the kind. The last branch takes kinds 24,
  // 25 and 27.
  if (c.iEnemyType == 0)
    p.unless(c.iEnemyNum == 0, "stre (enemies) is " + str(c.iEnemyNum) + " without an enemy kind (strd 0)");
  else if (!within(c.iEnemyType, 23, 27))
    p.unless(false, "strd (enemy kind) is " + str(c.iEnemyType) + ", neither 0 nor 23..27");
  else if (c.iEnemyType == 23)
    p.unless(within(c.iEnemyNum, 1, 3), "stre (enemies) is " + str(c.iEnemyNum) + ", not 1..3 for kind 23");
  else if (c.iEnemyType == 26)
    p.unless(c.iEnemyNum == 2, "stre (enemies) is " + str(c.iEnemyNum) + ", not 2 for kind 26");
  else
    p.unless(within(c.iEnemyNum, 1, 5),
             "stre (enemies) is " + str(c.iEnemyNum) + ", not 1..5 for kind " + str(c.iEnemyType));
  p.unless(within(c.iStone, 0, 1), "strf (stones) is " + str(c.iStone) + ", not 0 or 1");
  p.unless(within(c.iWood, 0, 1), "strg (wood) is " + str(c.iWood) + ", not 0 or 1");
  p.unless(within(c.iChain, 0, 12), "strh (chains) is " + str(c.iChain) + ", not 0..12");
  return p.text();
}

std::string starScores(const Stage &s) {
  // 64 bits keep the products below exact: 5 * 500,000,000 is 2,500,000,000, more than a 32-bit
  // int holds.
  const int64_t one = s.cp.iOneStarScore, two = s.cp.iTwoStarScore, three = s.cp.iThreeStarScore;
  Problems p;
  std::string scores =
      " (stri, value1, value2: " + str(int(one)) + ", " + str(int(two)) + ", " + str(int(three)) + ")";
  p.unless(0 < one && one < two && two < three, "star scores must rise from above 0" + scores);
  // Both ratios are multiplied out to stay in whole numbers. With one star at 1000, two stars need
  // 1500 (3000 >= 3000), and three stars then need 1800 (9000 >= 9000).
  p.unless(2 * two >= 3 * one, "two stars must need at least 1.5 times one star" + scores);
  p.unless(5 * three >= 6 * two, "three stars must need at least 1.2 times two stars" + scores);
  return p.text();
}

// --- xml/task_set.xml

std::string limit(const Stage &s) {
  Problems p;
  if (isTimeStage(s)) {
    p.unless(within(s.cp.iTime, 60, 120),
             "value3 (seconds) of check_point is " + str(s.cp.iTime) + ", not 60..120");
    p.unless(s.step.iStep == 0, "str (steps) of a time stage is " + str(s.step.iStep) + ", not 0");
    const int slots[6] = {s.step.iTaskType1, s.step.iTaskNum1,  s.step.iTaskType2,
                          s.step.iTaskNum2,  s.step.iTaskType3, s.step.iTaskNum3};
    // goals() skips time stages, so this is where their six slot values are tested.
    p.unless(std::all_of(std::begin(slots), std::end(slots), [](int v) { return v == -1; }),
             "a time stage is won by its score: every goal slot must be -1/-1");
  } else {
    p.unless(within(s.step.iStep, 12, 40), "str (steps) is " + str(s.step.iStep) + ", not 12..40");
  }
  return p.text();
}

// What is wrong with one goal slot of a step stage.
void checkGoal(Problems &p, const Stage &s, int slot, int kind, int count) {
  const CHECKPOINTMESSAGE &c = s.cp;
  std::string goal = "goal " + str(slot) + " (kind " + str(kind) + ", count " + str(count) + ")";
  // Only the full pair -1/-1 is an empty slot. Kind -1 with count 5 goes on to the next test and
  // is reported as an unknown kind.
  if (kind == -1 && count == -1) {
    p.unless(slot != 1, goal + ": goal 1 must be a target");
    return;
  }
  // Returns early because the tests below depend on a known kind.
  if (!isColour(kind) && !within(kind, 20, 27)) {
    p.unless(false, goal + ": no kind the board counts (0..6, 20..27), nor an empty slot -1/-1");
    return;
  }
  p.unless(count != 0, goal + ": count 0 is no goal");
  p.unless(slot != 1 || count > 0, goal + ": goal 1 must be a target (count above 0)");
  if (isColour(kind)) {
    // Kinds count from 0 but colours from 1: with 4 colours, kind 3 is the last allowed and kind 4
    // is reported as colour 5.
    p.unless(kind < c.iColorNum,
             goal + ": colour " + str(kind + 1) + " is not among the stage's " + str(c.iColorNum));
    // A generous bound: each step yields at most twice the board's share of one colour (a
    // five-star and its cascades); the bots collect about a tenth of that.
    const int most = s.step.iStep * 2 * rules::kSide * rules::kSide / std::max(1, c.iColorNum);
    // 20 steps and 5 colours allow 8 * kSide * kSide gems. The division is by at least 1, as a bad
    // colour number is reported by rewards() but does not stop this rule.
    p.unless(count <= most, goal + ": " + str(count) + " gems of colour " + str(kind + 1) + " in " +
                                str(s.step.iStep) + " steps is more than the board can yield (at most " +
                                str(most) + ")");
  } else
    p.unless(count > 0, goal + ": only colour goals may be limits (negative counts)");
  // A negative count is a limit on its colour: -35 passes, -34 does not.
  if (count < 0)
    p.unless(count <= -35, goal + ": a limit must allow at least 35 gems");
  if (kind == 20) {
    p.unless(c.iStone == 1, goal + ": the stage has no stones (strf)");
    p.unless(c.iChain == 0, goal + ": stones stick above chained gems, so no stone goal with chains (strh)");
    p.unless(within(c.iColorNum, 4, 5), goal + ": stones reach the bottom only with 4 or 5 colours");
  }
  if (kind == 21)
    p.unless(c.iWood == 1, goal + ": the stage has no wooden blocks (strg)");
  if (kind == 22) {
    // With 10 chains, wood and 3 enemies, 10 - 2 - 3 leaves 5, so a count of 5 passes and 6 fails.
    // The result can drop below zero, and then any positive count fails.
    int free = c.iChain - (c.iWood ? 2 : 0) - c.iEnemyNum; // blocks and enemies may land on chained gems
    p.unless(c.iChain > 0, goal + ": the stage has no chains (strh)");
    p.unless(count <= free, goal + ": at most " + str(free) + " chains are sure to be breakable");
    p.unless(c.iColorNum <= 6, goal + ": chains are broken too rarely with 7 colours");
  }
  if (within(kind, 23, 27)) {
    p.unless(c.iEnemyType == kind, goal + ": the stage's enemies (strd) are of kind " + str(c.iEnemyType));
    // Kind 26 also drops in with the refill; the others are only those placed at the start.
    p.unless(kind == 26 || count <= c.iEnemyNum, goal + ": the stage places " + str(c.iEnemyNum) + " (stre)");
  }
}

std::string goals(const Stage &s) {
  // An empty text counts as a passed check, so a time stage still adds one here.
  if (isTimeStage(s))
    return "";
  const int kinds[3] = {s.step.iTaskType1, s.step.iTaskType2, s.step.iTaskType3};
  const int counts[3] = {s.step.iTaskNum1, s.step.iTaskNum2, s.step.iTaskNum3};
  Problems p;
  std::set<int> seen;
  for (int k = 0; k < 3; ++k) {
    checkGoal(p, s, k + 1, kinds[k], counts[k]);
    // Empty slots may repeat, so kind -1 stays out of the set. For other kinds insert() reports
    // false on the second use, and the fault names the later slot.
    if (kinds[k] != -1)
      p.unless(seen.insert(kinds[k]).second, "goal " + str(k + 1) + ": kind " + str(kinds[k]) + " twice");
  }
  return p.text();
}

std::string characterAndReward(const Stage &s) {
  const STEPMESSAGE &t = s.step;
  Problems p;
  p.unless(within(t.iPeople, 0, 2), "value2 (character) is " + str(t.iPeople) + ", not 0..2");
  int reward = t.iThreeStarReward;
  // The range and the three single values leave gaps: 9, 10 and 20 pass, 15 does not.
  p.unless(within(reward, 1, 9) || reward == 10 || reward == 20 || reward == 30,
           "value3 (three-star reward) is " + str(reward) + ", not 1..9 gold or 10, 20, 30 for bullets");
  p.unless(t.iStrg == 0 && t.iStrh == 0 && t.iStri == 0 && t.iValue1 == 0,
           "strg, strh, stri, value1 must be 0");
  return p.text();
}

// --- xml/set.xml

std::string reserved(const Stage &s) {
  const INITGEMMESSAGE &g = s.gems;
  bool zeros = g.iStr == 0 && g.iStra == 0 && g.iStrb == 0 && g.iStrc == 0 && g.iStrd == 0 && g.iStre == 0 &&
               g.iStrf == 0;
  return zeros ? "" : "str..strf must be 0";
}

// `file` only labels the report. A rule gets the whole Stage and may read records of several
// files: limit() reads the time from check_point.xml but is reported under task_set.xml.
struct StageRule {
  const char *file;
  std::string (*broken)(const Stage &); // "" when the stage keeps the rule
};

// The order here is the order in which the problems of one stage are printed.
const StageRule kStageRules[] = {
    {kCheckPointFile, boardRules},      {kCheckPointFile, rewards}, {kCheckPointFile, obstacles},
    {kCheckPointFile, starScores},      {kTaskSetFile, limit},      {kTaskSetFile, goals},
    {kTaskSetFile, characterAndReward}, {kSetFile, reserved},
};

} // namespace

void checkStageData(Report &report, const std::string &) {
  if (!stageFilesRead())
    return;
  for (int map = 1; map <= kMapCount; ++map) {
    std::optional<std::vector<Stage>> stages = loadStages(map);
    // Only this map is left out; the following maps are still checked.
    if (!stages)
      continue;
    for (const Stage &stage : *stages)
      for (const StageRule &rule : kStageRules) {
        std::string problem = rule.broken(stage);
        // Called for kept rules too, since the closing count of checks includes them.
        report.check(problem.empty(), std::string(rule.file) + ": " + stageName(stage), problem);
      }
  }
}

} // namespace contentcheck
