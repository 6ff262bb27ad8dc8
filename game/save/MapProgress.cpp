// The saved progress of the maps, read and written in the mode played: the stage tables and
// MapUnlock locally, the state string when networked.
#include "game/save/MapProgress.h"

#include "game/common/PlayMode.h"
#include "game/save/Database.h"
#include "game/save/OtherData.h"
#include "game/stagedata/StageRecords.h"

namespace {

// Table names reach SQL only when they name a map, so no text from outside can.
bool isMapTable(const std::string &table) {
  return MapNumberOfTable(table) != 0;
}

} // namespace

void LoadStageProgress(const std::string &table) {
  OtherData *data = g_pOtherData;
  ClearSmallcheckpointStruct();
  if (!data || !isMapTable(table))
    return;
  if (IsOnlineMode()) {
    data->LoadSmallMapOnLine(table);
    for (int value : data->GetSmallMapStr2())
      AddSmallcheckpointOnLine(value);
    return;
  }
  Database::initDB("tav.db");
  Database::getDataInfo(sqlFormat("select * from %s", table.c_str()));
  Database::closeDB();
}

void LoadMapUnlockState() {
  if (IsOnlineMode()) {
    if (!g_pOtherData)
      return;
    g_pOtherData->LoadBigMapOnLine();
    const std::string &digits = g_pOtherData->GetBigMapOnLine();
    for (int i = 0; i < kMapCount; ++i)
      g_pMapUnlock[i] =
          i < static_cast<int>(digits.size()) && digits[i] >= '0' && digits[i] <= '9' ? digits[i] - '0' : 0;
    return;
  }
  Database::initDB("tav.db");
  Database::getMapUnlockDataInfo("select * from MapUnlock");
  Database::closeDB();
}

void SaveStageOpen(const std::string &table, int stage) {
  if (!isMapTable(table))
    return;
  if (IsOnlineMode()) {
    if (g_pOtherData)
      g_pOtherData->UpDateSmallMapOnLine(table, 1, stage);
    return;
  }
  WriteToSave(sqlFormat("update %s set Easy = %d where ID = %d", table.c_str(), 1, stage));
}

void SaveStageStars(const std::string &table, int stage, int stars) {
  if (!isMapTable(table))
    return;
  if (IsOnlineMode()) {
    if (g_pOtherData)
      g_pOtherData->UpDateSmallMapOnLine(table, stars + 1, stage);
    return;
  }
  WriteToSave(sqlFormat("update %s set EasyStarsNum = %d  where ID = %d", table.c_str(), stars, stage));
}

void SaveMapState(int index, int state) {
  if (index < 0 || index >= kMapCount)
    return;
  if (IsOnlineMode()) {
    if (g_pOtherData)
      g_pOtherData->UpDateBigMapOnLine(index, state);
    return;
  }
  WriteToSave(sqlFormat("update MapUnlock set map%d = %d", index + 1, state));
}

int LoadStamina() {
  OtherData *data = g_pOtherData;
  if (!data)
    return 0;
  if (IsOnlineMode()) {
    data->LoadHPOnLine();
    return data->m_iHpOnLine;
  }
  data->LoadOtherDataToSql();
  return data->m_iHp;
}

void SaveStamina(int points) {
  OtherData *data = g_pOtherData;
  if (!data)
    return;
  if (IsOnlineMode()) {
    data->m_iHpOnLine = points;
    data->UpDateHpOnLineData(false);
    return;
  }
  data->m_iHp = points;
  data->UpDateHpData();
}

void SaveMapPage(int page) {
  OtherData *data = g_pOtherData;
  if (!data)
    return;
  if (IsOnlineMode()) {
    data->m_iCurMapOnLine = page;
    data->UpDataCurMapOnLine();
    return;
  }
  data->m_iCurMapPageIndex = page;
  data->UpDateCurMapPageIndexData();
}

bool IsOnlineMode() {
  return m_iConOrLockMode == 1;
}
