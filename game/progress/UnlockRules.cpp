// The table of what opens the stages and maps behind quest items, and the rules run after a
// stage's stars improved.
#include "game/progress/UnlockRules.h"

#include <algorithm>

#include "game/progress/QuestItems.h"
#include "game/save/MapProgress.h"
#include "game/save/OtherData.h"
#include "game/stagedata/StageRecords.h"

namespace {

// Opens stages and maps in the save after a stage's stars improved, driven by a constant table
// whose row n holds the rules of map n + 1. RunUnlockRules reloads the progress of the map in
// g_sMapID, tries the first gated stage not yet open, reloads, and then applies the next-map rule.
// Both steps take the stars from m_iSmallMapStr, where -1 marks a locked stage. In the first row
// stage 5 needs 3 of P1, and the next map needs a star on stage 10 and 5 of L.
const MapUnlockRules kRules[kMapCount] = {
    {{{5, {"P1", 3}}}, NextMapRule{10, {{"L", 5}}, {5}}},                               // MapShanMai
    {{}, NextMapRule{5, {{"V", 3}}, {}}},                                               // MapPingYuan
    {{}, NextMapRule{5, {{"P2", 4}}, {}}},                                              // MapHaiAn
    {{}, NextMapRule{10, {{"P3", 8}}, {}}},                                             // MapShaMo
    {{}, NextMapRule{10, {{"P4", 8}}, {}}},                                             // MapHuoShan
    {{}, NextMapRule{10, {{"P5", 8}}, {}}},                                             // Map6
    {{}, NextMapRule{5, {{"P6", 2}, {"K1", 1}}, {}}},                                   // Map7
    {{}, NextMapRule{5, {{"P7", 4}}, {}}},                                              // Map8
    {{}, NextMapRule{11, {{"P8", 8}}, {}}},                                             // Map9
    {{{3, {"K2", 1}}, {4, {"C1", 1}}}, NextMapRule{10, {{"T", 1}, {"P9", 5}}, {3, 4}}}, // Map10
    {{}, NextMapRule{5, {{"P10", 4}}, {}}},                                             // Map11
    {{{3, {"C2", 1}}}, NextMapRule{6, {{"P11", 4}}, {3}}},                              // Map12
    {{{9, {"P12", 8}}}, std::nullopt},                                                  // Map13
};

const std::vector<int> &stageStars() {
  static const std::vector<int> none;
  return g_pOtherData ? g_pOtherData->m_iSmallMapStr : none;
}

// Stars of stage `stage` (from 1), -1 when it is locked or not there.
int starsOf(int stage) {
  const std::vector<int> &stars = stageStars();
  return stage >= 1 && stage <= static_cast<int>(stars.size()) ? stars[stage - 1] : -1;
}

int stageCount() {
  return static_cast<int>(stageStars().size());
}

void openStage(int stage) {
  // A stage past the end of the loaded list is ignored, and one already open is not saved again.
  if (stage >= 1 && stage <= stageCount() && starsOf(stage) < 0)
    SaveStageOpen(g_sMapID, stage);
}

void UnlockStageByQuest(const GatedStage &rule) {
  int cur = GetCurUnLockStage();
  if (rule.stage <= cur)
    return;
  if (cur == rule.stage - 1) {
    const std::vector<int> &stars = stageStars();
    // Locked stages hold -1 and pass; only an open stage with 0 stars fails, so {3, 2, -1} passes
    // and {3, 0, -1} does not.
    bool starred = std::none_of(stars.begin(), stars.end(), [](int s) { return s == 0; });
    if (starred && GetQuestNumber(rule.need.item) >= rule.need.count)
      openStage(rule.stage);
  } else if (g_iCheckpointID == cur && starsOf(cur) >= 1) {
    // Still short of the gate: with a gate at 5 and cur at 3, winning stage 3 opens stage 4.
    openStage(cur + 1);
  }
}

void UnlockMapByQuest(int mapIndex, const NextMapRule &rule) {
  if (g_iCheckpointID == rule.lastStage || starsOf(rule.lastStage) >= 1) {
    bool collected = std::all_of(rule.needs.begin(), rule.needs.end(), [](const QuestNeed &need) {
      return GetQuestNumber(need.item) >= need.count;
    });
    LoadMapUnlockState();
    // An index from 0, while MapTableName counts from 1: after the first map next is 1 and table 2
    // gets its first stage opened.
    int next = mapIndex + 1;
    if (collected && next < kMapCount && g_pMapUnlock[next] == 0) {
      SaveMapState(next, 1);
      SaveStageOpen(MapTableName(next + 1), 1);
    }
  } else if (std::find(rule.gated.begin(), rule.gated.end(), g_iCheckpointID + 1) == rule.gated.end()) {
    openStage(g_iCheckpointID + 1);
  }
}

} // namespace

const MapUnlockRules &UnlockRulesOf(int mapNumber) {
  static const MapUnlockRules none;
  return mapNumber >= 1 && mapNumber <= kMapCount ? kRules[mapNumber - 1] : none;
}

int GetCurUnLockStage() {
  const std::vector<int> &stars = stageStars();
  // The index of the first -1 counts the open stages before it: {3, 1, 0, -1} gives 3, and a list
  // without -1 gives its size.
  return static_cast<int>(std::find(stars.begin(), stars.end(), -1) - stars.begin());
}

void RunUnlockRules() {
  int map = MapNumberOfTable(g_sMapID);
  if (!map)
    return;
  const MapUnlockRules &rules = UnlockRulesOf(map);
  LoadStageProgress(g_sMapID);
  int cur = GetCurUnLockStage();
  // One gate is tried per run: on Map10 stage 4 waits for a later run even when its item is
  // already there.
  for (const GatedStage &gated : rules.gatedStages)
    if (gated.stage > cur) {
      UnlockStageByQuest(gated);
      break;
    }
  if (rules.nextMap) {
    // The stage rule may have opened a stage.
    LoadStageProgress(g_sMapID);
    UnlockMapByQuest(map - 1, *rules.nextMap);
  }
}
