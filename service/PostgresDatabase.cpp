/*
 * Runs SQL statements on a fixed set of libpq connections shared between threads. run borrows a
 * connection, waiting when none is idle, executes through runOn and gives the connection back. The
 * mutex guards only the idle list; a borrowed connection belongs to one thread, so statements on
 * different connections run in parallel.
 */
#include "service/SqlDatabase.h"

#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// A pool of connections; each statement borrows one.
class PostgresDatabase : public SqlDatabase {
public:
  // all_ copies the pointers before idle_ takes the vector. This depends on all_ being declared
  // first, because members are initialised in declaration order.
  explicit PostgresDatabase(std::vector<PGconn *> connections)
      : all_(connections), idle_(std::move(connections)) {}
  // Closes borrowed connections as well, so no run may be in progress.
  ~PostgresDatabase() override {
    for (PGconn *connection : all_)
      PQfinish(connection);
  }

  Result run(const std::string &sql, const std::vector<std::string> &params) override {
    PGconn *connection = borrow();
    Result result = runOn(connection, sql, params);
    // A statement refused over a working connection isn't retried; only a lost connection leads to
    // a second attempt.
    if (!result.ok && PQstatus(connection) != CONNECTION_OK) {
      // The server went away and came back: one new attempt on a fresh connection.
      PQreset(connection);
      if (PQstatus(connection) == CONNECTION_OK)
        result = runOn(connection, sql, params);
    }
    giveBack(connection);
    return result;
  }

  const char *idColumnType() const override { return "BIGSERIAL PRIMARY KEY"; }
  const char *name() const override { return "PostgreSQL"; }

private:
  static Result runOn(PGconn *connection, const std::string &sql, const std::vector<std::string> &params) {
    std::vector<const char *> values;
    std::vector<int> lengths;
    for (const std::string &param : params) {
      values.push_back(param.c_str());
      lengths.push_back(int(param.size()));
    }
    // With no parameter types given, the server infers them from the statement, which is how
    // decimal text can fill a BIGINT column. The final 0 asks for results as text.
    PGresult *pg = PQexecParams(connection, sql.c_str(), int(params.size()), nullptr, values.data(),
                                lengths.data(), nullptr, 0);
    Result result;
    ExecStatusType status = PQresultStatus(pg);
    result.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (result.ok) {
      // A command that returns no rows has a tuple count of 0, leaving rows empty.
      for (int r = 0; r < PQntuples(pg); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < PQnfields(pg); ++c)
          row.emplace_back(PQgetvalue(pg, r, c), PQgetlength(pg, r, c));
        result.rows.push_back(std::move(row));
      }
    } else {
      // The state is null when the failure didn't come from the server, such as a dropped
      // connection, so it is checked before comparing. A duplicate key is 23505 and matches on
      // "23".
      const char *state = PQresultErrorField(pg, PG_DIAG_SQLSTATE);
      result.constraint = state && std::strncmp(state, "23", 2) == 0; // integrity constraint violation
      result.error = PQerrorMessage(connection);
    }
    PQclear(pg);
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
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<PGconn *> idle_;
};

} // namespace

std::unique_ptr<SqlDatabase> openPostgresDatabase(const std::string &url, int connections,
                                                  std::string &error) {
  std::vector<PGconn *> pool;
  // Opens at least one connection, as an empty pool would leave borrow waiting forever. One
  // failure closes those already opened and gives up the whole pool.
  for (int i = 0; i < std::max(1, connections); ++i) {
    PGconn *connection = PQconnectdb(url.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
      // The message names the server, never the password.
      error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(connection);
      PQfinish(connection);
      for (PGconn *open : pool)
        PQfinish(open);
      return nullptr;
    }
    // Notices (such as "relation already exists, skipping") are not the operator's concern.
    PQsetNoticeProcessor(
        connection, [](void *, const char *) {}, nullptr);
    pool.push_back(connection);
  }
  return std::make_unique<PostgresDatabase>(std::move(pool));
}
