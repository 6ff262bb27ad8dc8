// The career record: its counters and achievement flags, their save columns, what a stage adds
// as it is played, and the achievement conditions.
#include "game/save/CareerData.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/save/Database.h"
#include "game/save/MapProgress.h"
#include "game/stagedata/StageRecords.h"

int careerdata[32] = {};

namespace {

constexpr const char *kColumns[32] = {"points",
                                      "money",
                                      "stone",
                                      "wood",
                                      "golds",
                                      "chain",
                                      "time",
                                      "rounds",
                                      "usingitems",
                                      "usinggems",
                                      "Achievement",
                                      "AcquireChests",
                                      nullptr,
                                      nullptr,
                                      "isGetOneMagicBeast",
                                      "isGetThreeMagicBeast",
                                      "isGetSevenMagicBeast",
                                      "isPointsEasy",
                                      "isPointsNormal",
                                      "isPointsHard",
                                      "isMoney6",
                                      "isMoney100",
                                      "isMoney600",
                                      "isNovice",
                                      "isOverShanMai",
                                      "isOverPingYuan",
                                      "isOverShaMo",
                                      "isOverHaiAn",
                                      "isOverHuoShan",
                                      "isGetStones",
                                      "isGetWoods",
                                      "isGetChains"};

// The save is opened for the duration of a call unless the caller holds it open.
struct OpenSave {
  bool mine = !Database::isOpen();
  OpenSave() {
    if (mine)
      Database::initDB("tav.db");
  }
  ~OpenSave() {
    if (mine)
      Database::closeDB();
  }
};

// The stars of every stage of `map`, as the mode played keeps them (the stage table, or the
// state string when networked).
std::vector<int> mapStars(int map) {
  LoadStageProgress(MapTableName(map));
  std::vector<int> stars;
  for (const SMALLCHECKPOINT &stage : vSmallcheckpointStruct)
    stars.push_back(std::max(stage.iEasyStarsNum, 0));
  return stars;
}

// Every stage of the map has a star: the map is cleared.
bool mapCleared(int map) {
  std::vector<int> stars = mapStars(map);
  return !stars.empty() && std::all_of(stars.begin(), stars.end(), [](int s) { return s >= 1; });
}

// The stage lists of the map being shown come back after the career has read other maps.
struct KeepStageLists {
  ~KeepStageLists() {
    if (!g_sMapID.empty())
      LoadStageProgress(g_sMapID);
  }
};

} // namespace

const char *CareerColumn(int slot) {
  return slot >= 0 && slot < 32 ? kColumns[slot] : nullptr;
}

void CareerAdd(int slot, int amount) {
  if (slot < 0 || slot >= kCareerCounters || amount == 0)
    return;
  careerdata[slot] += amount;
  OpenSave save;
  Database::ModifyData(sqlFormat("update CareerPage set %s = %d", kColumns[slot], careerdata[slot]));
}

void CareerCountCleared(int goalKind) {
  switch (goalKind) {
  case 20:
    ++careerdata[kCareerStone];
    break;
  case 21:
    ++careerdata[kCareerWood];
    break;
  case 22:
    ++careerdata[kCareerChain];
    break;
  default:
    break;
  }
}

void CareerStagePlayed(double seconds) {
  careerdata[kCareerTime] += seconds > 0 ? static_cast<int>(seconds / 60 + 0.5) : 0;
  OpenSave save;
  std::string sql;
  for (int slot : {kCareerStone, kCareerWood, kCareerChain, kCareerTime})
    sql += (sql.empty() ? "" : ";") +
           sqlFormat("update CareerPage set %s = %d", kColumns[slot], careerdata[slot]);
  Database::ModifyData(sql);
}

void LoadCareer() {
  {
    OpenSave save;
    Database::getCargeerageDataInfo("select * from CareerPage");
    Database::getCargeerageUnlock("select * from CareerUnlock");
    Database::getMagicBeastNum("select sum(Activation) from MagicBeast");
  }
  KeepStageLists keep; // the map reads open the save themselves
  int stars = 0;
  for (int map = 1; map <= 5; ++map)
    for (int s : mapStars(map))
      stars += s;
  careerdata[kCareerStars] = stars;
}

void CheckAchievements() {
  const int *c = careerdata;
  bool cleared[6] = {};
  {
    KeepStageLists keep; // the map reads open the save themselves, before it is held open
    for (int map = 1; map <= 5; ++map)
      cleared[map] = mapCleared(map);
  }
  OpenSave save;
  // The flags in the order of the CareerUnlock columns. The novice flag is the results
  // screen's, raised by the first stage won.
  const bool met[kAchievements] = {
      c[kCareerBeasts] >= 1,
      c[kCareerBeasts] >= 3,
      c[kCareerBeasts] >= 7,
      c[kCareerPoints] >= 50000,
      c[kCareerPoints] >= 500000,
      c[kCareerPoints] >= 2000000,
      c[kCareerMoney] >= 600,
      c[kCareerMoney] >= 10000,
      c[kCareerMoney] >= 60000,
      false,
      cleared[1],
      cleared[2],
      cleared[4],
      cleared[3],
      cleared[5],
      c[kCareerStone] >= 100,
      c[kCareerWood] >= 100,
      c[kCareerChain] >= 100,
  };
  for (int i = 0; i < kAchievements; ++i) {
    int slot = kCareerFlags + i;
    if (met[i] && careerdata[slot] == 0) {
      careerdata[slot] = 1;
      Database::ModifyData(sqlFormat("update CareerUnlock set %s = %d", kColumns[slot], 1));
    }
  }
}
