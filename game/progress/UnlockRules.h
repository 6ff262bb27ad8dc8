#pragma once

#include <optional>
#include <vector>

// What opens the stages and maps behind quest items. Items are only counted, never spent.
struct QuestNeed {
  const char *item; // "L", "P1", ...
  int count;
};

// A stage that opens only once the item is collected and every open stage has a star.
struct GatedStage {
  int stage; // from 1
  QuestNeed need;
};

// The next map opens once its last stage has a star and the items are collected; until then
// each stage won opens the one after it, except the gated ones.
struct NextMapRule {
  int lastStage;
  std::vector<QuestNeed> needs;
  std::vector<int> gated;
};

struct MapUnlockRules {
  std::vector<GatedStage> gatedStages; // the first one not yet open applies
  std::optional<NextMapRule> nextMap;  // none on the last map
};

// The rules of map `mapNumber` (1..13).
const MapUnlockRules &UnlockRulesOf(int mapNumber);

// How many stages of the map last loaded (m_iSmallMapStr) are open from the first on.
int GetCurUnLockStage();

// Runs the rules of the map g_sMapID after stage g_iCheckpointID improved its saved stars:
// opens the next stage, a gated stage or the next map in the save of the mode played.
void RunUnlockRules();
