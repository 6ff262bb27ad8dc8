// The save database: its one connection, the statements the writers build, their quoting and
// reading, failures and the transaction that groups writes.
#include "game/save/Database.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/career/CareerData.h"
#include "game/collection/WeaponLock.h"
#include "game/progress/MapStarNum.h"
#include "game/save/OtherData.h"
#include "game/shell/SoundSwitches.h"
#include "game/shell/StartPlot.h"
#include "game/stagedata/StageRecords.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

sqlite3 *pDB = nullptr;
int result = SQLITE_OK;
char *errMsg = nullptr;
std::string sqlstr;

std::string sqlFormat(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = tv::vformat(format, args);
  va_end(args);
  return text;
}

std::string sqlQuote(const std::string &text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

int clampedInt(const char *text) {
  long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

namespace {

int transactionDepth = 0;       // SaveTransaction scopes alive
std::string transactionProblem; // the first failure inside the open transaction

using RowCallback = int (*)(void *, int, char **, char **);

// Column text as a number: leading sign and digits, anything else 0; NULL and a column the
// row does not have read as 0 too.
int columnInt(int argc, char **argv, int i) {
  return i < argc && argv[i] ? clampedInt(argv[i]) : 0;
}

std::string columnText(int argc, char **argv, int i) {
  return i < argc && argv[i] ? argv[i] : "";
}

void clearError() {
  sqlite3_free(errMsg);
  errMsg = nullptr;
}

void logFailure(const std::string &sql) {
  tv::log("save: \"%s\" failed: %s", sql.c_str(), errMsg ? errMsg : sqlite3_errstr(result));
}

void run(const std::string &sql, RowCallback callback = nullptr, void *context = nullptr) {
  clearError();
  if (!pDB) {
    result = SQLITE_MISUSE;
    return;
  }
  result = sqlite3_exec(pDB, sql.c_str(), callback, context, &errMsg);
  if (result != SQLITE_OK)
    logFailure(sql);
}

// A write of the open transaction failed: the group is not saved.
void noteFailedWrite() {
  if (transactionDepth > 0 && transactionProblem.empty())
    transactionProblem = errMsg ? errMsg : sqlite3_errstr(result);
}

// After a failed write the group is lost, and SQLite may already have rolled the transaction
// back (a full disk, an I/O error): a later write would then commit on its own. It is not run.
bool groupAlreadyFailed(const std::string &sql) {
  if (transactionDepth == 0 || transactionProblem.empty())
    return false;
  clearError();
  result = SQLITE_ABORT;
  tv::log("save: \"%s\" not run: an earlier write of its group failed", sql.c_str());
  return true;
}

int isExisted(void *context, int argc, char **argv, char **) {
  *static_cast<bool *>(context) = argc > 0 && argv[0] && argv[0][0] != '0';
  return 0;
}

int collectIntegers(void *context, int argc, char **argv, char **) {
  static_cast<std::vector<int> *>(context)->push_back(columnInt(argc, argv, 0));
  return 0;
}

int collectText(void *context, int argc, char **argv, char **) {
  *static_cast<std::string *>(context) = columnText(argc, argv, 0);
  return 0;
}

int loadOtherData(void *, int argc, char **argv, char **) {
  OtherData *data = g_pOtherData;
  if (!data)
    return 0;
  auto at = [&](int i) { return columnInt(argc, argv, i); };
  auto capped = [&](int i, int cap) { return std::min(at(i), cap); };
  auto bought = [&](int i) { return at(i) > 0 ? 1 : at(i); };
  data->m_iGold = at(1);
  data->m_iFruit = at(2);
  data->m_iTimer = capped(3, 99);
  data->m_iArrangement = capped(4, 99);
  data->m_iSmallBomb = capped(5, 99);
  data->m_iBigBomb = capped(6, 99);
  data->m_iCurMapPageIndex = at(7);
  data->m_iHp = capped(8, 5);
  data->m_iHpOnLine = capped(9, 5);
  data->m_iPr01 = capped(10, 99);
  data->m_iWeapon01 = bought(11);
  data->m_iWeapon02 = bought(12);
  data->m_iWeapon03 = bought(13);
  data->m_iWeapon04 = bought(14);
  data->m_iWeapon05 = bought(15);
  data->m_iWeapon06 = bought(16);
  data->m_iWeapon07 = bought(17);
  data->m_strAccountID = columnText(argc, argv, 18);
  data->m_strPlayName = columnText(argc, argv, 19);
  data->m_iAvatarID = at(20);
  return 0;
}

int loadCareerage(void *, int argc, char **argv, char **) {
  for (int slot = 0; slot < 12; ++slot)
    careerdata[slot] = columnInt(argc, argv, slot + 1);
  return 0;
}

int loadCareerageUnlock(void *, int argc, char **argv, char **) {
  for (int slot = 14; slot < 32; ++slot)
    careerdata[slot] = columnInt(argc, argv, slot - 13);
  return 0;
}

int loadMagicBeastNumber(void *, int argc, char **argv, char **) {
  careerdata[12] = columnInt(argc, argv, 0);
  return 0;
}

int loadStarNumber(void *, int argc, char **argv, char **) {
  g_igetmapstarNum = columnInt(argc, argv, 0);
  return 0;
}

int loadMapUnlockData(void *, int argc, char **argv, char **) {
  for (int map = 0; map < 13; ++map)
    g_pMapUnlock[map] = columnInt(argc, argv, map + 1);
  return 0;
}

int loadLastTime(void *, int argc, char **argv, char **) {
  if (OtherData *data = g_pOtherData) {
    data->m_iDataLastTime = columnInt(argc, argv, 1);
    data->m_iDataUseTime = columnInt(argc, argv, 2);
    data->m_iOnLineTime = columnInt(argc, argv, 3);
  }
  return 0;
}

int loadLocaTime(void *, int, char **, char **) {
  return 0;
}

int loadLocaWeapon(void *, int argc, char **argv, char **) {
  curLockWeapon = columnInt(argc, argv, 2);
  if (OtherData *data = g_pOtherData) {
    data->m_iTypeWeapon = columnInt(argc, argv, 1);
    data->m_iLockPeople = columnInt(argc, argv, 3);
  }
  return 0;
}

int loadQuest(void *, int argc, char **argv, char **) {
  OtherData *data = g_pOtherData;
  if (!data)
    return 0;
  int *const counts[] = {&data->m_iL,  &data->m_iV,   &data->m_iT,   &data->m_iK1,  &data->m_iK2,
                         &data->m_iC1, &data->m_iC2,  &data->m_iP1,  &data->m_iP2,  &data->m_iP3,
                         &data->m_iP4, &data->m_iP5,  &data->m_iP6,  &data->m_iP7,  &data->m_iP8,
                         &data->m_iP9, &data->m_iP10, &data->m_iP11, &data->m_iP12, &data->m_iP13};
  for (int i = 0; i < 20; ++i)
    *counts[i] = columnInt(argc, argv, i + 1);
  return 0;
}

int loadStrData(void *, int argc, char **argv, char **) {
  if (g_pOtherData)
    g_pOtherData->m_strData = columnText(argc, argv, 1);
  return 0;
}

int loadRecord(void *, int argc, char **argv, char **) {
  auto at = [&](int i) { return columnInt(argc, argv, i); };
  AddSmallcheckpointStruct(at(1), at(2), at(3), at(4), at(5), at(6), at(7));
  if (OtherData *data = g_pOtherData) {
    data->m_iSmallMapStr.push_back(at(1) == 1 ? at(4) : -1);
    data->AddSmallActivate(at(7));
  }
  return 0;
}

int loadMagicBeastRecord(void *context, int argc, char **argv, char **) {
  Database::MagicBeastRow row;
  for (int i = 0; i < 7; ++i)
    row[i] = columnInt(argc, argv, i + 1);
  (*static_cast<std::function<void(const Database::MagicBeastRow &)> *>(context))(row);
  return 0;
}

int MusicData(void *, int argc, char **argv, char **) {
  isMusicOpen = columnInt(argc, argv, 1);
  isSoundOpen = columnInt(argc, argv, 2);
  isPlotOpen = columnInt(argc, argv, 3);
  return 0;
}

int IntroPlotData(void *, int argc, char **argv, char **) {
  isStartPlot = columnInt(argc, argv, 1);
  return 0;
}

} // namespace

void Database::initDB(const std::string &name) {
  if (transactionDepth > 0 && pDB)
    return;
  closeDB();
  std::string path = tv::FileUtils::shared().getWritablePath() + name;
  result = sqlite3_open(path.c_str(), &pDB);
  if (result != SQLITE_OK) {
    tv::log("save: cannot open %s: %s", path.c_str(), pDB ? sqlite3_errmsg(pDB) : sqlite3_errstr(result));
    sqlite3_close(pDB);
    pDB = nullptr;
  }
}

void Database::closeDB() {
  if (transactionDepth > 0)
    return;
  sqlite3_close(pDB);
  pDB = nullptr;
}

void WriteToSave(const std::string &sql) {
  Database::initDB(kSaveFile);
  Database::ModifyData(sql);
  Database::closeDB();
}

bool Database::tableIsExist(const std::string &name) {
  if (!pDB)
    return false;
  sqlstr = "select count(type) from sqlite_master where type='table' and name =" + sqlQuote(name);
  bool exists = false;
  run(sqlstr, isExisted, &exists);
  return exists;
}

void Database::createTable(const std::string &sql, const std::string &name) {
  if (!tableIsExist(name))
    ModifyData(sql);
}

void Database::ModifyData(const std::string &sql) {
  if (groupAlreadyFailed(sql))
    return;
  if (!pDB) {
    run(sql);
    return;
  }
  // A savepoint works inside and outside a transaction alike.
  sqlite3_exec(pDB, "savepoint modify", nullptr, nullptr, nullptr);
  run(sql);
  if (result != SQLITE_OK) {
    noteFailedWrite();
    sqlite3_exec(pDB, "rollback to modify", nullptr, nullptr, nullptr);
  }
  sqlite3_exec(pDB, "release modify", nullptr, nullptr, nullptr);
}

void Database::ModifyData(const std::string &sql, const std::vector<std::string> &texts) {
  if (groupAlreadyFailed(sql))
    return;
  clearError();
  if (!pDB) {
    result = SQLITE_MISUSE;
    return;
  }
  sqlite3_stmt *statement = nullptr;
  result = sqlite3_prepare_v2(pDB, sql.c_str(), -1, &statement, nullptr);
  for (size_t i = 0; result == SQLITE_OK && i < texts.size(); ++i)
    result = sqlite3_bind_text(statement, static_cast<int>(i + 1), texts[i].data(),
                               static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
  if (result == SQLITE_OK) {
    result = sqlite3_step(statement);
    if (result == SQLITE_DONE || result == SQLITE_ROW)
      result = SQLITE_OK;
  }
  if (result != SQLITE_OK) {
    errMsg = sqlite3_mprintf("%s", sqlite3_errmsg(pDB));
    logFailure(sql);
    noteFailedWrite();
  }
  sqlite3_finalize(statement);
}

void Database::execute(const std::string &sql) {
  run(sql);
}

SaveTransaction::SaveTransaction() {
  if (transactionDepth > 0) {
    ++transactionDepth;
    return;
  }
  Database::initDB(kSaveFile);
  transactionDepth = 1;
  transactionProblem.clear();
  if (!pDB) {
    transactionProblem = "the save cannot be opened";
    return;
  }
  // Without the transaction each write would commit alone (another connection holding the
  // save, say): the group is then not saved at all.
  Database::execute("begin immediate");
  if (result != SQLITE_OK)
    noteFailedWrite();
}

bool SaveTransaction::Commit(std::string *problem) {
  if (done_ || transactionDepth > 1)
    return true; // an inner scope: the outermost commits
  done_ = true;
  // A write that failed inside leaves the whole group unsaved: all of it or none.
  if (transactionProblem.empty()) {
    Database::execute("commit");
    if (result != SQLITE_OK)
      noteFailedWrite();
  }
  bool ok = transactionProblem.empty();
  transactionDepth = 0;
  if (!ok && pDB && !sqlite3_get_autocommit(pDB))
    Database::execute("rollback");
  Database::closeDB();
  if (!ok && problem)
    *problem = transactionProblem;
  return ok;
}

SaveTransaction::~SaveTransaction() {
  if (done_)
    return;
  if (transactionDepth > 1) {
    --transactionDepth;
    return;
  }
  Commit();
}

std::vector<int> Database::getIntegers(const std::string &sql) {
  std::vector<int> values;
  run(sql, collectIntegers, &values);
  return values;
}

std::string Database::getText(const std::string &sql) {
  std::string text;
  run(sql, collectText, &text);
  return text;
}

bool Database::isDamaged() {
  std::string verdict;
  run("pragma quick_check", collectText, &verdict);
  if (result == SQLITE_NOTADB || result == SQLITE_CORRUPT)
    return true;
  return result == SQLITE_OK && verdict != "ok";
}

void Database::getOtherDataInfo(const std::string &sql) {
  run(sql, loadOtherData);
}
void Database::getCargeerageDataInfo(const std::string &sql) {
  run(sql, loadCareerage);
}
void Database::getCargeerageUnlock(const std::string &sql) {
  run(sql, loadCareerageUnlock);
}
void Database::getMagicBeastNum(const std::string &sql) {
  run(sql, loadMagicBeastNumber);
}
void Database::getStarNum(const std::string &sql) {
  run(sql, loadStarNumber);
}
void Database::getMapUnlockDataInfo(const std::string &sql) {
  run(sql, loadMapUnlockData);
}
void Database::getLastTime(const std::string &sql) {
  run(sql, loadLastTime);
}
void Database::getLocaTime(const std::string &sql) {
  run(sql, loadLocaTime);
}
void Database::getWeapon(const std::string &sql) {
  run(sql, loadLocaWeapon);
}
void Database::getQuest(const std::string &sql) {
  run(sql, loadQuest);
}
void Database::getDataStrData(const std::string &sql) {
  run(sql, loadStrData);
}

void Database::getDataInfo(const std::string &sql) {
  if (g_pOtherData) {
    g_pOtherData->m_iSmallMapStr.clear();
    g_pOtherData->m_iSmallActivate.clear();
  }
  run(sql, loadRecord);
}

void Database::getMagicBeastDataInfo(const std::string &sql,
                                     std::function<void(const MagicBeastRow &)> addRow) {
  run(sql, loadMagicBeastRecord, &addRow);
}

void Database::getMusicData(const std::string &sql) {
  run(sql, MusicData);
}
void Database::getIntroPlotData(const std::string &sql) {
  run(sql, IntroPlotData);
}
