#pragma once

#include <memory>
#include <string>
#include <vector>

// The service's database as one statement at a time with bound text parameters, so that
// nothing a client sends is ever read as SQL. Statements number their parameters $1, $2, ...
// in the order they are given. Safe to use from many threads at once.
class SqlDatabase {
public:
  using Rows = std::vector<std::vector<std::string>>; // NULL reads as ""

  struct Result {
    bool ok = false;
    bool constraint = false; // failed on a uniqueness or other constraint
    Rows rows;
    std::string error;
  };

  virtual ~SqlDatabase() = default;
  virtual Result run(const std::string &sql, const std::vector<std::string> &params) = 0;
  // The column type of a generated row id.
  virtual const char *idColumnType() const = 0;
  virtual const char *name() const = 0;
};

// A file, created when missing; null with `error` when it cannot be opened.
std::unique_ptr<SqlDatabase> openSqliteDatabase(const std::string &path, std::string &error);
// A libpq connection string or "postgresql://" URL; `connections` is the pool size.
std::unique_ptr<SqlDatabase> openPostgresDatabase(const std::string &url, int connections,
                                                  std::string &error);
