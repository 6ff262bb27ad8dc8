// A fresh save played through: every open stage to three stars, in map and stage order, with
// the quest items and the unlocking rules of the results screen.
#include "tools/content-check/Checks.h"
#include "tools/content-check/StageData.h"

#include "game/progress/QuestItems.h"
#include "game/progress/UnlockRules.h"
#include "game/save/SaveSchema.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace contentcheck {

namespace {

// The quest item of a stage's reward code ("strb"), or "" for other codes.
std::string questItem(int code) {
  const QuestItem *item = QuestItemOf(code);
  return item ? item->name : "";
}

struct Progress {
  bool mapOpen[kMapCount] = {};
  std::vector<int> stars[kMapCount]; // best stars of each stage, -1 while locked
  std::map<std::string, int> items;
};

// The value of a field of the state string, found as the game finds it: at the first
// occurrence of its tag.
std::string field(const std::string &text, const std::string &tag) {
  size_t at = text.find(tag);
  if (at == std::string::npos)
    return "";
  at += tag.size();
  return text.substr(at, text.find(';', at) - at);
}

// The first-run state: open maps, stages and their stars, quest items.
Progress freshSave(Report &report) {
  const std::string state = kFirstRunStateString;
  Progress p;
  std::string maps = field(state, "M:");
  for (int m = 0; m < kMapCount; ++m) {
    p.mapOpen[m] = m < int(maps.size()) && maps[m] != '0';
    bool minus = false;
    for (char c : field(state, std::to_string(m + 1) + ":")) {
      if (c == '-') {
        minus = true;
        continue;
      }
      int v = minus ? -(c - '0') : c - '0';
      p.stars[m].push_back(v == 0 ? -1 : std::abs(v) - 1);
      minus = false;
    }
    report.check(int(p.stars[m].size()) == kStagesPerMap[m], "first-run state string: " + mapName(m + 1),
                 "keeps " + std::to_string(p.stars[m].size()) + " stages, the map has " +
                     std::to_string(kStagesPerMap[m]));
    p.stars[m].resize(kStagesPerMap[m], -1);
  }
  for (const char *item : {"L", "V", "T", "K1", "K2", "C1", "C2"})
    p.items[item] = std::atoi(field(state, std::string(item) + ":").c_str());
  for (int i = 1; i <= 13; ++i)
    p.items["P" + std::to_string(i)] = std::atoi(field(state, "P" + std::to_string(i) + ":").c_str());
  return p;
}

void openStage(std::vector<int> &stars, int stage) {
  if (stage >= 1 && stage <= int(stars.size()) && stars[stage - 1] < 0)
    stars[stage - 1] = 0;
}

// How many stages are open from the first on.
int openFromFirst(const std::vector<int> &stars) {
  return int(std::find(stars.begin(), stars.end(), -1) - stars.begin());
}

void applyGatedStage(Progress &p, int map, int played, const GatedStage &rule) {
  std::vector<int> &stars = p.stars[map - 1];
  int cur = openFromFirst(stars);
  if (rule.stage <= cur)
    return;
  if (cur == rule.stage - 1) {
    bool starred = std::all_of(stars.begin(), stars.end(), [](int s) { return s != 0; });
    if (starred && p.items[rule.need.item] >= rule.need.count)
      openStage(stars, rule.stage);
  } else if (played == cur && stars[played - 1] >= 1) {
    openStage(stars, cur + 1);
  }
}

void applyNextMap(Progress &p, int map, int played, const NextMapRule &rule) {
  std::vector<int> &stars = p.stars[map - 1];
  if (played == rule.lastStage || (rule.lastStage <= int(stars.size()) && stars[rule.lastStage - 1] >= 1)) {
    bool collected = std::all_of(rule.needs.begin(), rule.needs.end(),
                                 [&](const QuestNeed &need) { return p.items[need.item] >= need.count; });
    if (collected && map < kMapCount && !p.mapOpen[map]) {
      p.mapOpen[map] = true;
      openStage(p.stars[map], 1);
    }
  } else if (std::find(rule.gated.begin(), rule.gated.end(), played + 1) == rule.gated.end()) {
    openStage(stars, played + 1);
  }
}

// A first three-star result on the stage: its quest item, then the map's unlocking rules.
void play(Progress &p, const Stage &stage) {
  if (std::string item = questItem(stage.cp.iRewardID); !item.empty())
    ++p.items[item];
  p.stars[stage.map - 1][stage.index] = 3;
  const MapUnlockRules &rules = UnlockRulesOf(stage.map);
  int cur = openFromFirst(p.stars[stage.map - 1]);
  for (const GatedStage &gated : rules.gatedStages)
    if (gated.stage > cur) {
      applyGatedStage(p, stage.map, stage.index + 1, gated);
      break;
    }
  if (rules.nextMap)
    applyNextMap(p, stage.map, stage.index + 1, *rules.nextMap);
}

std::string needsText(const std::vector<QuestNeed> &needs, Progress &p) {
  std::string text;
  for (const QuestNeed &need : needs)
    text += (text.empty() ? "" : " and ") + std::to_string(need.count) + " x " + need.item + " (" +
            std::to_string(p.items[need.item]) + " collected)";
  return text;
}

// Plays the first open stage short of three stars, in map and stage order, until none is left.
void playEveryOpenStage(Progress &p, const std::vector<Stage> (&maps)[kMapCount]) {
  for (;;) {
    const Stage *next = nullptr;
    for (int m = 0; m < kMapCount && !next; ++m)
      for (const Stage &stage : maps[m])
        if (p.mapOpen[m] && p.stars[m][stage.index] >= 0 && p.stars[m][stage.index] < 3) {
          next = &stage;
          break;
        }
    if (!next)
      return;
    play(p, *next);
  }
}

// The first map or stage still closed, with what it lacks; everything after it follows from it.
void reportFirstClosed(Report &report, Progress &p) {
  const std::string subject = "progression from a fresh save";
  for (int m = 0; m < kMapCount; ++m) {
    if (!p.mapOpen[m]) {
      std::string why = m == 0 ? " is not open in a fresh save"
                               : " never opens: stage " +
                                     std::to_string(UnlockRulesOf(m).nextMap->lastStage) + " of " +
                                     mapName(m) + " needs " + needsText(UnlockRulesOf(m).nextMap->needs, p);
      report.problem(subject, mapName(m + 1) + why);
      return;
    }
    report.pass();
    for (int s = 0; s < int(p.stars[m].size()); ++s) {
      if (p.stars[m][s] >= 0) {
        report.pass();
        continue;
      }
      std::string why;
      for (const GatedStage &gated : UnlockRulesOf(m + 1).gatedStages)
        if (gated.stage == s + 1)
          why = ": it needs " + needsText({gated.need}, p);
      report.problem(subject, mapName(m + 1) + " stage " + std::to_string(s + 1) + " never opens" + why);
      return;
    }
  }
}

} // namespace

void checkProgression(Report &report, const std::string &) {
  if (!stageFilesRead())
    return;
  std::vector<Stage> maps[kMapCount];
  for (int map = 1; map <= kMapCount; ++map) {
    std::optional<std::vector<Stage>> stages = loadStages(map);
    if (!report.check(stages.has_value(), "xml/check_point.xml: " + mapName(map),
                      "the progression cannot be followed: the stage rows do not line up"))
      return;
    maps[map - 1] = std::move(*stages);
  }
  Progress p = freshSave(report);
  playEveryOpenStage(p, maps);
  reportFirstClosed(report, p);
}

} // namespace contentcheck
