/*
 * Reads and changes an SQLite file for tests, with a connection opened and closed inside each
 * call, and reports SQLite errors as test failures.
 */
#include "tests/support/SqliteFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tv::test {

std::vector<std::vector<std::string>> queryFile(const std::string &path, const std::string &sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3 *db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
  sqlite3_stmt *statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  // A failed prepare leaves the statement null, so the result is then empty beside the recorded
  // failure.
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      // The pointer is null for an SQL NULL, from which no string may be built. The text is copied
      // at once because the next step invalidates it.
      const unsigned char *text = sqlite3_column_text(statement, i);
      row.emplace_back(text ? reinterpret_cast<const char *>(text) : "NULL");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::string queryValue(const std::string &path, const std::string &sql) {
  auto rows = queryFile(path, sql);
  return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
}

bool execFile(const std::string &path, const std::string &sql) {
  sqlite3 *db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path;
    // SQLite normally hands out a handle even when opening fails, and that one needs closing too.
    sqlite3_close(db);
    return false;
  }
  char *error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql;
  sqlite3_free(error);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

} // namespace tv::test
