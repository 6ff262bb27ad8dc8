#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

// Formats a statement text the way the writers build them ("%d" for integers).
std::string sqlFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));
// `text` as an SQL string literal: in single quotes, each single quote doubled.
std::string sqlQuote(const std::string &text);
// Decimal text as an int, as the save reads numbers: leading white space, sign and digits,
// anything else 0; a value beyond the int range reads as the nearest end of it.
int clampedInt(const char *text);

// The save's file name in the writable path.
constexpr char kSaveFile[] = "tav.db";

// Access to the save database "tav.db" in the writable path. Every use is
// initDB("tav.db"), statements or readers, closeDB(). Failures are silent to callers: the
// statement has no effect, lastResult() and lastError() tell why and the log gets a line.
// The process has one save, this class's one object: it owns the connection and what the
// last statement left behind, and the operations below work on it.
class Database {
public:
  Database(const Database &) = delete;
  Database &operator=(const Database &) = delete;

  static bool isOpen();
  // The return code of the last open or statement, and the error text of the last statement
  // when it failed (empty otherwise).
  static int lastResult();
  static const std::string &lastError();
  // The last table-existence query built.
  static const std::string &lastQuery();

  // Opens (creating when absent) the file `name` in the writable path. A connection that is
  // still open is closed first, unless a SaveTransaction holds it.
  static void initDB(const std::string &name);
  static void closeDB();

  static bool tableIsExist(const std::string &name);
  // Runs `sql` only when table `name` does not exist yet.
  static void createTable(const std::string &sql, const std::string &name);
  // Runs a text of one or more statements separated by ";", in order. The text applies
  // whole or not at all: a failing statement undoes the ones before it.
  static void ModifyData(const std::string &sql);
  // Runs one statement whose "?" parameters take `texts` in order, so that text from the
  // player or the network is stored as it is and never read as SQL.
  static void ModifyData(const std::string &sql, const std::vector<std::string> &texts);

  // Runs a text as it is, outside the undo of ModifyData: "begin immediate", "commit" and
  // "rollback" around several texts that must apply together.
  static void execute(const std::string &sql);
  // The first column of every row of a query, as numbers.
  static std::vector<int> getIntegers(const std::string &sql);
  // The first column of the last row of a query, as text; empty when there is none.
  static std::string getText(const std::string &sql);
  // True when the open file is not a database or fails SQLite's quick check. A file that
  // merely cannot be read now (locked, an I/O error) is not called damaged.
  static bool isDamaged();

  // Readers: each runs its query and hands every row to its row callback, which stores
  // the columns (addressed by position) into the player state or a known global.
  static void getOtherDataInfo(const std::string &sql);      // Otherdata row -> g_pOtherData
  static void getCargeerageDataInfo(const std::string &sql); // CareerPage -> careerdata 0..11
  static void getCargeerageUnlock(const std::string &sql);   // CareerUnlock -> careerdata 14..31
  static void getMagicBeastNum(const std::string &sql);      // sum of activations -> careerdata 12
  static void getStarNum(const std::string &sql);            // star sum -> g_igetmapstarNum
  static void getMapUnlockDataInfo(const std::string &sql);  // MapUnlock -> g_pMapUnlock
  static void getLastTime(const std::string &sql);           // LocaTime -> the player state's times
  static void getLocaTime(const std::string &sql);           // runs the query, stores nothing
  static void getWeapon(const std::string &sql);             // Weapon -> player state, curLockWeapon
  static void getQuest(const std::string &sql);              // Quest -> the quest-item counts
  static void getDataStrData(const std::string &sql);        // UERLOCK -> the state string
  // A stage table: empties the player state's m_iSmallMapStr and m_iSmallActivate, then
  // for every row appends a SMALLCHECKPOINT, its Easy stars (-1 when not open) and jihuo.
  static void getDataInfo(const std::string &sql);
  // MagicBeast rows: Activation, War, Posid, Level, Advanced1, Advanced2, Color.
  using MagicBeastRow = std::array<int, 7>;
  static void getMagicBeastDataInfo(const std::string &sql,
                                    std::function<void(const MagicBeastRow &)> addRow);
  static void getMusicData(const std::string &sql);     // Music -> the three sound switches
  static void getIntroPlotData(const std::string &sql); // IntroPlot -> isStartPlot

private:
  friend class SaveTransaction;
  using RowCallback = int (*)(void *, int, char **, char **);

  Database() = default;
  ~Database();
  static Database &save();

  void run(const std::string &sql, RowCallback callback = nullptr, void *context = nullptr);
  void fail(int code, const std::string &error, const std::string &sql);
  void clearError();
  void noteFailedWrite();
  bool groupAlreadyFailed(const std::string &sql);

  sqlite3 *m_pDB = nullptr; // null while no connection is open
  int m_iResult = 0;
  std::string m_strErrMsg;
  std::string m_strSqlstr;
  int m_iTransactionDepth = 0;         // SaveTransaction scopes alive
  std::string m_strTransactionProblem; // the first failure inside the open transaction
};

// Opens the save, runs `sql` as ModifyData does and closes the save again.
void WriteToSave(const std::string &sql);

// Writes that belong together (a result, a purchase) made while one of these lives apply
// together or not at all: it holds the save "tav.db" open in one transaction, in which the
// writers' own initDB and closeDB keep the connection, and commits when it goes. A game
// killed meanwhile leaves none of them. The outermost of nested scopes commits.
class SaveTransaction {
public:
  SaveTransaction();
  ~SaveTransaction();
  SaveTransaction(const SaveTransaction &) = delete;
  SaveTransaction &operator=(const SaveTransaction &) = delete;

  // Commits now (the outermost scope; an inner one leaves it to that). False, with nothing of
  // the group saved, when a statement of it or the commit failed (a full disk): `problem`
  // then says why, for the player.
  bool Commit(std::string *problem = nullptr);

private:
  bool done_ = false;
};
