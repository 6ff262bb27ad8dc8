/*
 * Keeps the player's running totals and achievement flags in one array and mirrors them to the
 * save. Play adds to the array, through CareerAdd with an immediate write or CareerCountCleared
 * without one, and CareerStagePlayed writes the stage's totals at its end. LoadCareer refills the
 * array, and CheckAchievements then compares it with fixed thresholds, so the load has to come
 * first.
 */
#include "game/career/CareerData.h"

#include <string>

#include "game/save/Database.h"
#include "game/stagedata/StageRecords.h"

int careerdata[32] = {};

namespace {

// The index is the slot number. Slots 12 and 13 have no column here because LoadCareer works them
// out from the beast and map tables.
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
  // Decided once at construction, so a call made while the save is already open neither reopens
  // nor closes it, and the outer holder can go on using it.
  bool mine = !pDB;
  OpenSave() {
    if (mine)
      Database::initDB("tav.db");
  }
  ~OpenSave() {
    if (mine)
      Database::closeDB();
  }
};

// Every stage of the map has a star: the map is cleared.
bool mapCleared(int map) {
  std::string table = MapTableName(map);
  std::vector<int> open = Database::getIntegers("select count(*) from " + table + " where EasyStarsNum >= 1");
  std::vector<int> all = Database::getIntegers("select count(*) from " + table);
  // An empty table or a query without a result counts as not cleared. With 12 stages of which 11
  // have a star, 11 against 12 gives false.
  return !all.empty() && all[0] > 0 && !open.empty() && open[0] == all[0];
}

} // namespace

const char *CareerColumn(int slot) {
  return slot >= 0 && slot < 32 ? kColumns[slot] : nullptr;
}

void CareerAdd(int slot, int amount) {
  // Flag slots are turned away too, since the statement below writes to CareerPage alone.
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
  // Adding a half before the cut rounds to the nearest minute: 89 seconds give 1.98 and count as
  // 1, 90 give 2.0 and count as 2. Zero or negative times add nothing.
  careerdata[kCareerTime] += seconds > 0 ? static_cast<int>(seconds / 60 + 0.5) : 0;
  OpenSave save;
  std::string sql;
  for (int slot : {kCareerStone, kCareerWood, kCareerChain, kCareerTime})
    sql += (sql.empty() ? "" : ";") +
           sqlFormat("update CareerPage set %s = %d", kColumns[slot], careerdata[slot]);
  Database::ModifyData(sql);
}

void LoadCareer() {
  OpenSave save;
  Database::getCargeerageDataInfo("select * from CareerPage");
  Database::getCargeerageUnlock("select * from CareerUnlock");
  Database::getMagicBeastNum("select sum(Activation) from MagicBeast");
  int stars = 0;
  for (int map = 1; map <= 5; ++map) {
    std::string table = MapTableName(map);
    for (int sum : Database::getIntegers(
             "select sum(EasyStarsNum)+sum(NormalStarsNum)+sum(HardStarsNum) from " + table))
      stars += sum;
  }
  careerdata[kCareerStars] = stars;
}

// Entry i of the table belongs to slot 14 + i, so the order must follow kColumns. That is why map
// 4 stands before map 3: entry 12 goes with slot 26, isOverShaMo.
void CheckAchievements() {
  const int *c = careerdata;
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
      mapCleared(1),
      mapCleared(2),
      mapCleared(4),
      mapCleared(3),
      mapCleared(5),
      c[kCareerStone] >= 100,
      c[kCareerWood] >= 100,
      c[kCareerChain] >= 100,
  };
  for (int i = 0; i < kAchievements; ++i) {
    int slot = kCareerFlags + i;
    // Only a flag still at 0 is raised; setting a collected 2 back to 1 would let its reward be
    // paid again.
    if (met[i] && careerdata[slot] == 0) {
      careerdata[slot] = 1;
      Database::ModifyData(sqlFormat("update CareerUnlock set %s = %d", kColumns[slot], 1));
    }
  }
}
