#include "service/SqlDatabase.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace {

// One connection; SQLite writes one at a time in any case. Statements are prepared once and
// kept, since the service runs the same few again and again.
class SqliteDatabase : public SqlDatabase {
public:
  explicit SqliteDatabase(sqlite3 *db) : db_(db) {}
  ~SqliteDatabase() override {
    for (auto &[sql, statement] : prepared_)
      sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  Result run(const std::string &sql, const std::vector<std::string> &params) override {
    // "?N" is SQLite's spelling of a numbered parameter.
    std::string text = sql;
    for (char &c : text)
      if (c == '$')
        c = '?';
    std::lock_guard lock(mutex_);
    Result result;
    sqlite3_stmt *&statement = prepared_[text];
    if (!statement && sqlite3_prepare_v2(db_, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      result.error = sqlite3_errmsg(db_);
      prepared_.erase(text);
      return result;
    }
    for (size_t i = 0; i < params.size(); ++i)
      sqlite3_bind_text(statement, int(i + 1), params[i].data(), int(params[i].size()), SQLITE_TRANSIENT);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const char *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
        row.emplace_back(value ? std::string(value, sqlite3_column_bytes(statement, c)) : std::string());
      }
      result.rows.push_back(std::move(row));
    }
    result.ok = step == SQLITE_DONE;
    if (!result.ok) {
      result.constraint = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_CONSTRAINT;
      result.error = sqlite3_errmsg(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
  }

  const char *idColumnType() const override { return "INTEGER PRIMARY KEY"; }
  const char *name() const override { return "SQLite"; }

private:
  sqlite3 *db_;
  std::unordered_map<std::string, sqlite3_stmt *> prepared_;
  std::mutex mutex_;
};

} // namespace

std::unique_ptr<SqlDatabase> openSqliteDatabase(const std::string &path, std::string &error) {
  sqlite3 *db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // Waits instead of failing when another process holds the file for a moment. With the
  // write-ahead log, "normal" syncing never corrupts the file; a power cut may lose the last
  // few saves, which a leaderboard can afford for not waiting on the disk at every save.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
               nullptr, nullptr);
  return std::make_unique<SqliteDatabase>(db);
}
