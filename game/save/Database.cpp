// The save database: its one connection, the statements the writers build, their quoting and
// reading, failures and the transaction that groups writes.
#include "game/save/Database.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/common/SoundSwitches.h"
#include "game/save/CareerData.h"
#include "game/save/MapStarNum.h"
#include "game/save/OtherData.h"
#include "game/save/StartPlot.h"
#include "game/save/WeaponLock.h"
#include "game/stagedata/StageRecords.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

// Runs every statement on the save through one shared connection and turns result rows into player
// state. Readers pass a query to run(), which hands each row to a callback that picks columns by
// position; writers go through ModifyData, which undoes a text that fails halfway. A
// SaveTransaction raises the depth counter, and while it is above 0 initDB and closeDB leave an
// open connection alone, so code that opens and closes for itself joins the group. The first
// failed write is remembered, blocks the later writes of the group and makes Commit report
// failure.
std::string sqlFormat(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = tv::vformat(format, args);
  va_end(args);
  return text;
}

// Doubling keeps a quote inside the text from ending the literal: it's becomes 'it''s'.
std::string sqlQuote(const std::string &text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

int clampedInt(const char *text) {
  // strtoll stops at the ends of its own range, so a digit string of any length still clamps
  // properly: 99999999999 gives 2147483647.
  long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

namespace {

// Column text as a number: leading sign and digits, anything else 0; NULL and a column the
// row does not have read as 0 too.
int columnInt(int argc, char **argv, int i) {
  return i < argc && argv[i] ? clampedInt(argv[i]) : 0;
}

std::string columnText(int argc, char **argv, int i) {
  return i < argc && argv[i] ? argv[i] : "";
}

// Reads the count from tableIsExist, where a first character other than 0 means at least one
// table. Like the other callbacks it returns 0, because any other value makes sqlite3_exec stop
// with SQLITE_ABORT.
int isExisted(void *context, int argc, char **argv, char **) {
  *static_cast<bool *>(context) = argc > 0 && argv[0] && argv[0][0] != '0';
  return 0;
}

int collectIntegers(void *context, int argc, char **argv, char **) {
  static_cast<std::vector<int> *>(context)->push_back(columnInt(argc, argv, 0));
  return 0;
}

// Each row overwrites the one before, so the last row is what remains.
int collectText(void *context, int argc, char **argv, char **) {
  *static_cast<std::string *>(context) = columnText(argc, argv, 0);
  return 0;
}

int loadOtherData(void *, int argc, char **argv, char **) {
  OtherData *data = g_pOtherData;
  if (!data)
    return 0;
  auto at = [&](int i) { return columnInt(argc, argv, i); };
  // Only the upper end is limited: 150 reads as 99 with a cap of 99, while a negative value passes
  // unchanged.
  auto capped = [&](int i, int cap) { return std::min(at(i), cap); };
  // Any positive value becomes 1; zero and negative values are kept as stored.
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

// Column 0 is skipped, so columns 1 to 12 fill slots 0 to 11.
int loadCareerage(void *, int argc, char **argv, char **) {
  for (int slot = 0; slot < 12; ++slot)
    careerdata[slot] = columnInt(argc, argv, slot + 1);
  return 0;
}

// Slot 14 comes from column 1 and slot 31 from column 18; slots 12 and 13 are not touched here.
int loadCareerageUnlock(void *, int argc, char **argv, char **) {
  for (int slot = 14; slot < 32; ++slot)
    careerdata[slot] = columnInt(argc, argv, slot - 13);
  return 0;
}

// A sum over an empty table is NULL, which columnInt turns into 0.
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
  // This global is set even when there is no player state to take the other two columns.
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
  // The order here must match the table's columns: m_iL is column 1, m_iP1 column 8 and m_iP13
  // column 20. Inserting an entry shifts every count after it.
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
    // The stage's number is its position in this list plus one, so the query must give rows in
    // stage order. A row with 1 in column 1 and 2 in column 4 adds 2; without the 1 it adds -1,
    // which the unlock rules read as locked.
    data->m_iSmallMapStr.push_back(at(1) == 1 ? at(4) : -1);
    data->AddSmallActivate(at(7));
  }
  return 0;
}

// The context is the address of the caller's function object, which lives in getMagicBeastDataInfo
// until the query is done.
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

Database &Database::save() {
  // Created on first use; its destructor closes a connection still open at exit, and sqlite3_close
  // accepts null.
  static Database save;
  return save;
}

Database::~Database() {
  sqlite3_close(m_pDB);
}

bool Database::isOpen() {
  return save().m_pDB != nullptr;
}

int Database::lastResult() {
  return save().m_iResult;
}

const std::string &Database::lastError() {
  return save().m_strErrMsg;
}

const std::string &Database::lastQuery() {
  return save().m_strSqlstr;
}

void Database::clearError() {
  m_strErrMsg.clear();
}

// A statement failed with `code`: `error` (SQLite's text, or none) is kept and logged.
void Database::fail(int code, const std::string &error, const std::string &sql) {
  m_iResult = code;
  m_strErrMsg = error;
  tv::log("save: \"%s\" failed: %s", sql.c_str(), error.empty() ? sqlite3_errstr(code) : error.c_str());
}

// Every text ends up here except the savepoint helpers and the write with parameters. sqlite3_exec
// runs the statements in order and stops at the first failure. Without a connection the result is
// SQLITE_MISUSE, with no error text and no log line.
void Database::run(const std::string &sql, RowCallback callback, void *context) {
  clearError();
  if (!m_pDB) {
    m_iResult = SQLITE_MISUSE;
    return;
  }
  char *error = nullptr;
  m_iResult = sqlite3_exec(m_pDB, sql.c_str(), callback, context, &error);
  if (m_iResult != SQLITE_OK)
    fail(m_iResult, error ? error : "", sql);
  // SQLite allocated the message, so it must be freed here, after fail() has copied it; null is
  // accepted.
  sqlite3_free(error);
}

// A write of the open transaction failed: the group is not saved.
void Database::noteFailedWrite() {
  // Only the first failure is kept, since later ones are often its consequence and would hide the
  // cause.
  if (m_iTransactionDepth > 0 && m_strTransactionProblem.empty())
    m_strTransactionProblem = m_strErrMsg.empty() ? sqlite3_errstr(m_iResult) : m_strErrMsg;
}

// After a failed write the group is lost, and SQLite may already have rolled the transaction
// back (a full disk, an I/O error): a later write would then commit on its own. It is not run.
bool Database::groupAlreadyFailed(const std::string &sql) {
  // The depth is tested too because the problem text outlives its group: it is cleared only when
  // the next transaction starts.
  if (m_iTransactionDepth == 0 || m_strTransactionProblem.empty())
    return false;
  clearError();
  m_iResult = SQLITE_ABORT;
  tv::log("save: \"%s\" not run: an earlier write of its group failed", sql.c_str());
  return true;
}

void Database::initDB(const std::string &name) {
  Database &db = save();
  // Inside a transaction the open connection stays and `name` is ignored; closing it here would
  // roll back the group's writes.
  if (db.m_iTransactionDepth > 0 && db.m_pDB)
    return;
  closeDB();
  std::string path = tv::FileUtils::shared().getWritablePath() + name;
  db.m_iResult = sqlite3_open(path.c_str(), &db.m_pDB);
  if (db.m_iResult != SQLITE_OK) {
    tv::log("save: cannot open %s: %s", path.c_str(),
            db.m_pDB ? sqlite3_errmsg(db.m_pDB) : sqlite3_errstr(db.m_iResult));
    // sqlite3_open usually hands out a handle even when it fails, so it is closed, after its
    // message was read, and set to null for isOpen().
    sqlite3_close(db.m_pDB);
    db.m_pDB = nullptr;
  }
}

void Database::closeDB() {
  Database &db = save();
  // Commit sets the depth to 0 before it calls this, otherwise the connection would stay open.
  if (db.m_iTransactionDepth > 0)
    return;
  sqlite3_close(db.m_pDB);
  db.m_pDB = nullptr;
}

// Outside a transaction this also ends a connection the caller had open, so the caller must open
// the save again before its next statement.
void WriteToSave(const std::string &sql) {
  Database::initDB(kSaveFile);
  Database::ModifyData(sql);
  Database::closeDB();
}

// Also false when no connection is open or the query fails, as `exists` then keeps its initial
// value.
bool Database::tableIsExist(const std::string &name) {
  Database &db = save();
  if (!db.m_pDB)
    return false;
  db.m_strSqlstr = "select count(type) from sqlite_master where type='table' and name =" + sqlQuote(name);
  bool exists = false;
  db.run(db.m_strSqlstr, isExisted, &exists);
  return exists;
}

void Database::createTable(const std::string &sql, const std::string &name) {
  if (!tableIsExist(name))
    ModifyData(sql);
}

void Database::ModifyData(const std::string &sql) {
  Database &db = save();
  if (db.groupAlreadyFailed(sql))
    return;
  if (!db.m_pDB) {
    // With no connection this only records SQLITE_MISUSE.
    db.run(sql);
    return;
  }
  // A savepoint works inside and outside a transaction alike.
  sqlite3_exec(db.m_pDB, "savepoint modify", nullptr, nullptr, nullptr);
  db.run(sql);
  // The savepoint commands bypass run(), so the result and error text callers see are those of
  // `sql` itself. If the second of two updates fails, the first is undone as well.
  if (db.m_iResult != SQLITE_OK) {
    db.noteFailedWrite();
    sqlite3_exec(db.m_pDB, "rollback to modify", nullptr, nullptr, nullptr);
  }
  // Needed after a rollback too, because "rollback to" leaves the savepoint in place. Outside a
  // transaction the release is what commits the text.
  sqlite3_exec(db.m_pDB, "release modify", nullptr, nullptr, nullptr);
}

void Database::ModifyData(const std::string &sql, const std::vector<std::string> &texts) {
  Database &db = save();
  if (db.groupAlreadyFailed(sql))
    return;
  db.clearError();
  if (!db.m_pDB) {
    db.m_iResult = SQLITE_MISUSE;
    return;
  }
  sqlite3_stmt *statement = nullptr;
  // Only the first statement of `sql` is compiled. It needs no savepoint, as a single statement
  // that fails undoes its own changes.
  int code = sqlite3_prepare_v2(db.m_pDB, sql.c_str(), -1, &statement, nullptr);
  // Parameters are numbered from 1. The loop stops at the first error, such as more texts than "?"
  // marks, and the statement is then not run.
  for (size_t i = 0; code == SQLITE_OK && i < texts.size(); ++i)
    code = sqlite3_bind_text(statement, static_cast<int>(i + 1), texts[i].data(),
                             static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
  if (code == SQLITE_OK) {
    code = sqlite3_step(statement);
    // A statement that yields a row counts as success as well; only the first step is taken.
    if (code == SQLITE_DONE || code == SQLITE_ROW)
      code = SQLITE_OK;
  }
  db.m_iResult = code;
  if (code != SQLITE_OK) {
    // The message belongs to the connection's latest call, so it is read before the statement is
    // finalized.
    db.fail(code, sqlite3_errmsg(db.m_pDB), sql);
    db.noteFailedWrite();
  }
  sqlite3_finalize(statement);
}

void Database::execute(const std::string &sql) {
  // Skips the failed-group check, so that "rollback" can still run after a write has failed.
  save().run(sql);
}

SaveTransaction::SaveTransaction() {
  Database &db = Database::save();
  // An inner scope only counts itself and shares the connection and transaction of the outermost
  // one.
  if (db.m_iTransactionDepth > 0) {
    ++db.m_iTransactionDepth;
    return;
  }
  Database::initDB(kSaveFile);
  // Set before "begin immediate", because noteFailedWrite records nothing at depth 0.
  db.m_iTransactionDepth = 1;
  db.m_strTransactionProblem.clear();
  if (!db.m_pDB) {
    // With this text set, ModifyData refuses each write of the group and Commit returns false.
    db.m_strTransactionProblem = "the save cannot be opened";
    return;
  }
  // Without the transaction each write would commit alone (another connection holding the
  // save, say): the group is then not saved at all.
  Database::execute("begin immediate");
  if (db.m_iResult != SQLITE_OK)
    db.noteFailedWrite();
}

bool SaveTransaction::Commit(std::string *problem) {
  Database &db = Database::save();
  // True from an inner scope does not mean the data is saved; only the outermost Commit can tell
  // that.
  if (done_ || db.m_iTransactionDepth > 1)
    return true; // an inner scope: the outermost commits
  done_ = true;
  // A write that failed inside leaves the whole group unsaved: all of it or none.
  if (db.m_strTransactionProblem.empty()) {
    Database::execute("commit");
    if (db.m_iResult != SQLITE_OK)
      db.noteFailedWrite();
  }
  bool ok = db.m_strTransactionProblem.empty();
  db.m_iTransactionDepth = 0;
  // Autocommit is off only while a transaction is open. If SQLite has already rolled it back,
  // another "rollback" would itself be an error.
  if (!ok && db.m_pDB && !sqlite3_get_autocommit(db.m_pDB))
    Database::execute("rollback");
  Database::closeDB();
  if (!ok && problem)
    *problem = db.m_strTransactionProblem;
  return ok;
}

SaveTransaction::~SaveTransaction() {
  Database &db = Database::save();
  if (done_)
    return;
  // An inner scope steps back one level and leaves the writes pending.
  if (db.m_iTransactionDepth > 1) {
    --db.m_iTransactionDepth;
    return;
  }
  // The result is dropped here, so a caller that must tell the player about a failure has to call
  // Commit itself.
  Commit();
}

std::vector<int> Database::getIntegers(const std::string &sql) {
  std::vector<int> values;
  // A query that fails partway leaves the rows read so far; lastResult() tells the difference.
  save().run(sql, collectIntegers, &values);
  return values;
}

std::string Database::getText(const std::string &sql) {
  std::string text;
  save().run(sql, collectText, &text);
  return text;
}

bool Database::isDamaged() {
  Database &db = save();
  std::string verdict;
  // A sound file yields the single row "ok"; otherwise the rows describe problems, and the last
  // one is kept.
  db.run("pragma quick_check", collectText, &verdict);
  if (db.m_iResult == SQLITE_NOTADB || db.m_iResult == SQLITE_CORRUPT)
    return true;
  // Other failures, such as a busy file or no open connection, give false.
  return db.m_iResult == SQLITE_OK && verdict != "ok";
}

// As with the readers below, the query must deliver columns in the order its callback expects, as
// "select *" does for the table. A query without rows leaves the earlier values in place.
void Database::getOtherDataInfo(const std::string &sql) {
  save().run(sql, loadOtherData);
}
void Database::getCargeerageDataInfo(const std::string &sql) {
  save().run(sql, loadCareerage);
}
void Database::getCargeerageUnlock(const std::string &sql) {
  save().run(sql, loadCareerageUnlock);
}
void Database::getMagicBeastNum(const std::string &sql) {
  save().run(sql, loadMagicBeastNumber);
}
void Database::getStarNum(const std::string &sql) {
  save().run(sql, loadStarNumber);
}
void Database::getMapUnlockDataInfo(const std::string &sql) {
  save().run(sql, loadMapUnlockData);
}
void Database::getLastTime(const std::string &sql) {
  save().run(sql, loadLastTime);
}
// Only the result code and error text of the query remain afterwards.
void Database::getLocaTime(const std::string &sql) {
  save().run(sql, loadLocaTime);
}
void Database::getWeapon(const std::string &sql) {
  save().run(sql, loadLocaWeapon);
}
void Database::getQuest(const std::string &sql) {
  save().run(sql, loadQuest);
}
void Database::getDataStrData(const std::string &sql) {
  save().run(sql, loadStrData);
}

void Database::getDataInfo(const std::string &sql) {
  // loadRecord appends, so without this a second load would double the stage list. If the query
  // then fails, the lists stay empty and no stage counts as open.
  if (g_pOtherData) {
    g_pOtherData->m_iSmallMapStr.clear();
    g_pOtherData->m_iSmallActivate.clear();
  }
  save().run(sql, loadRecord);
}

void Database::getMagicBeastDataInfo(const std::string &sql,
                                     std::function<void(const MagicBeastRow &)> addRow) {
  // Passing the address of the parameter works because sqlite3_exec finishes all its callbacks
  // before it returns.
  save().run(sql, loadMagicBeastRecord, &addRow);
}

void Database::getMusicData(const std::string &sql) {
  save().run(sql, MusicData);
}
void Database::getIntroPlotData(const std::string &sql) {
  save().run(sql, IntroPlotData);
}
