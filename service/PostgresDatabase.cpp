#include "service/SqlDatabase.h"

#include "engine/base/LateLibrary.h"

#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// libpq is loaded when a PostgreSQL address is given: the game's built-in service, on
// SQLite, never brings it (or the Kerberos and LDAP libraries behind it) in.
// clang-format off
#define PQ_FUNCTIONS(X) \
  X(PQ, connectdb) X(PQ, status) X(PQ, reset) X(PQ, finish) X(PQ, errorMessage) X(PQ, setNoticeProcessor) \
  X(PQ, execParams) X(PQ, prepare) X(PQ, execPrepared) X(PQ, resultStatus) X(PQ, resultErrorField) X(PQ, ntuples) X(PQ, nfields) \
  X(PQ, getvalue) X(PQ, getlength) X(PQ, clear)
// clang-format on

struct Pq {
  PQ_FUNCTIONS(TV_LATE_MEMBER)
  bool load(std::string &error) {
    return tv::openLateLibrary("libpq.so.5", {PQ_FUNCTIONS(TV_LATE_ENTRY)}, error);
  }
};

// The table, once openPostgresDatabase has loaded it.
const Pq &libpq() {
  std::string loaded;
  return *tv::lateTable<Pq>(loaded);
}

// A pool of connections; each statement borrows one. Row statements are prepared once a
// connection, so the server parses and plans each of them once rather than at every request.
class PostgresDatabase : public SqlDatabase {
public:
  explicit PostgresDatabase(std::vector<PGconn *> connections)
      : all_(connections), idle_(std::move(connections)) {
    for (PGconn *connection : all_)
      prepared_[connection]; // fixed from here on: each connection's own is touched by its borrower only
  }
  ~PostgresDatabase() override {
    for (PGconn *connection : all_)
      libpq().finish(connection);
  }

  Result run(const std::string &sql, const std::vector<std::string> &params) override {
    PGconn *connection = borrow();
    Result result = runOn(connection, sql, params);
    if (!result.ok && libpq().status(connection) != CONNECTION_OK) {
      // The server went away and came back: one new attempt on a fresh connection, which
      // has none of the old one's prepared statements.
      libpq().reset(connection);
      prepared_[connection].clear();
      if (libpq().status(connection) == CONNECTION_OK)
        result = runOn(connection, sql, params);
    }
    giveBack(connection);
    return result;
  }

  const char *idColumnType() const override { return "BIGSERIAL PRIMARY KEY"; }
  const char *name() const override { return "PostgreSQL"; }

private:
  // The name of `sql` prepared on `connection`, empty when it is not a row statement or
  // could not be prepared (it then runs unprepared and reports its own error).
  std::string preparedName(PGconn *connection, const std::string &sql, int count) {
    static const char *const kRowStatements[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
    bool rows = false;
    for (const char *verb : kRowStatements)
      rows = rows || sql.rfind(verb, 0) == 0;
    if (!rows)
      return {};
    auto &statements = prepared_.at(connection);
    auto found = statements.find(sql);
    if (found != statements.end())
      return found->second;
    std::string name = "s" + std::to_string(statements.size());
    PGresult *pg = libpq().prepare(connection, name.c_str(), sql.c_str(), count, nullptr);
    bool ok = libpq().resultStatus(pg) == PGRES_COMMAND_OK;
    libpq().clear(pg);
    if (!ok)
      return {};
    statements.emplace(sql, name);
    return name;
  }

  Result runOn(PGconn *connection, const std::string &sql, const std::vector<std::string> &params) {
    std::vector<const char *> values;
    std::vector<int> lengths;
    for (const std::string &param : params) {
      values.push_back(param.c_str());
      lengths.push_back(int(param.size()));
    }
    std::string name = preparedName(connection, sql, int(params.size()));
    PGresult *pg = name.empty() ? libpq().execParams(connection, sql.c_str(), int(params.size()), nullptr,
                                                     values.data(), lengths.data(), nullptr, 0)
                                : libpq().execPrepared(connection, name.c_str(), int(params.size()),
                                                       values.data(), lengths.data(), nullptr, 0);
    Result result;
    ExecStatusType status = libpq().resultStatus(pg);
    result.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (result.ok) {
      for (int r = 0; r < libpq().ntuples(pg); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < libpq().nfields(pg); ++c)
          row.emplace_back(libpq().getvalue(pg, r, c), libpq().getlength(pg, r, c));
        result.rows.push_back(std::move(row));
      }
    } else {
      const char *state = libpq().resultErrorField(pg, PG_DIAG_SQLSTATE);
      result.constraint = state && std::strncmp(state, "23", 2) == 0; // integrity constraint violation
      result.error = libpq().errorMessage(connection);
    }
    libpq().clear(pg);
    return result;
  }

  PGconn *borrow() {
    std::unique_lock lock(mutex_);
    // The predicate is checked again after each wake-up, since another thread may have taken the
    // connection first.
    available_.wait(lock, [this] { return !idle_.empty(); });
    PGconn *connection = idle_.back();
    idle_.pop_back();
    return connection;
  }

  void giveBack(PGconn *connection) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(connection);
    }
    available_.notify_one();
  }

  std::vector<PGconn *> all_;
  std::map<PGconn *, std::unordered_map<std::string, std::string>> prepared_; // SQL -> name
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<PGconn *> idle_;
};

} // namespace

std::unique_ptr<SqlDatabase> openPostgresDatabase(const std::string &url, int connections,
                                                  std::string &error) {
  if (!tv::lateTable<Pq>(error)) {
    error = "cannot use PostgreSQL: " + error;
    return nullptr;
  }
  std::vector<PGconn *> pool;
  for (int i = 0; i < std::max(1, connections); ++i) {
    PGconn *connection = libpq().connectdb(url.c_str());
    if (libpq().status(connection) != CONNECTION_OK) {
      // The message names the server, never the password.
      error = std::string("cannot connect to PostgreSQL: ") + libpq().errorMessage(connection);
      libpq().finish(connection);
      for (PGconn *open : pool)
        libpq().finish(open);
      return nullptr;
    }
    // Notices (such as "relation already exists, skipping") are not the operator's concern.
    libpq().setNoticeProcessor(
        connection, [](void *, const char *) {}, nullptr);
    pool.push_back(connection);
  }
  return std::make_unique<PostgresDatabase>(std::move(pool));
}
