/*
 * Turns the service's operations on players, names, scores and stamina into SQL statements with $n
 * parameters over one SqlDatabase, whose values come back as text. migrate brings the tables to
 * the shape that the other operations read and write, so it has to succeed before they are used.
 * The serving operations go through query, which counts and logs failures, while the schema work
 * calls the database directly and hands its error to the caller. No lock is held here: races
 * between requests are settled in SQL, by unique indexes, ON CONFLICT and conditional updates.
 */
#include "service/GameStore.h"

#include "service/GameText.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// Text without leading digits gives 0, and so does the empty text that the PostgreSQL side returns
// for a NULL.
long long numberOf(const std::string &text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// The bytes of a version 1 name, kept in hexadecimal.
std::string bytesOf(const std::string &hex) {
  std::string bytes;
  // Two digits make one byte: "C4E3" gives 0xC4, 0xE3. A single digit left at the end is dropped;
  // std::stoi throws on a pair it cannot read as hexadecimal.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

} // namespace

// MAX over an empty table still yields one row, holding NULL. Calling db_ directly keeps a missing
// table, normal on a new database, out of the failure count and the log.
int GameStore::schemaVersion() {
  SqlDatabase::Result result = db_->run("SELECT MAX(version) FROM schema_version", {});
  return result.ok && !result.rows.empty() ? int(numberOf(result.rows[0][0])) : 0;
}

// The version rows are written last, so a run that fails earlier leaves the recorded version as it
// was and the next run repeats the same steps. Each step therefore has to bear repetition.
bool GameStore::migrate(std::string &error, int &from) {
  auto step = [&](const std::string &sql) {
    SqlDatabase::Result result = db_->run(sql, {});
    if (!result.ok)
      error = "cannot migrate the schema: " + result.error.substr(0, result.error.find('\n'));
    return result.ok;
  };
  if (!step("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL, applied BIGINT NOT NULL)"))
    return false;
  // Read once and not changed below: a new database (0) goes through both blocks, version 1
  // through the second only, version 2 through neither.
  from = schemaVersion();
  // Version 1: the tables as the first services made them, without a version of their own
  // (hence IF NOT EXISTS: an unversioned database has them already).
  if (from < 1) {
    // The order matters: scores and stamina reference players. players_name skips empty names, so
    // many nameless players can coexist, and scores_board follows the sort order that leaderboard
    // asks for.
    const std::string statements[] = {
        std::string("CREATE TABLE IF NOT EXISTS players (id ") + db_->idColumnType() +
            ", device TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '', avatar INTEGER NOT NULL DEFAULT 0,"
            " userdata TEXT NOT NULL, created BIGINT NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS players_name ON players (name) WHERE name <> ''",
        "CREATE TABLE IF NOT EXISTS scores (player BIGINT NOT NULL REFERENCES players (id), stage INTEGER "
        "NOT "
        "NULL, score BIGINT NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY (player, stage))",
        "CREATE INDEX IF NOT EXISTS scores_board ON scores (stage, score DESC, updated, player)",
        std::string("CREATE TABLE IF NOT EXISTS stamina (id ") + db_->idColumnType() +
            ", player BIGINT NOT NULL REFERENCES players (id), change INTEGER NOT NULL, at BIGINT NOT NULL)",
    };
    for (const std::string &sql : statements)
      if (!step(sql))
        return false;
  }
  // Version 2: names as UTF-8 text in "nickname"; version 1 kept the game's bytes in
  // hexadecimal in "name", which stays for a way back. Each row is converted from "name",
  // so a migration stopped half way is simply run again.
  if (from < 2) {
    // LIMIT 0 fetches no rows but fails when the column is missing. Without this probe a repeated
    // run would stop at adding the column twice.
    if (!db_->run("SELECT nickname FROM players LIMIT 0", {}).ok &&
        !step("ALTER TABLE players ADD COLUMN nickname TEXT NOT NULL DEFAULT ''"))
      return false;
    SqlDatabase::Result rows = db_->run("SELECT id, name FROM players WHERE name <> ''", {});
    if (!rows.ok) {
      error = "cannot read the names to migrate: " + rows.error.substr(0, rows.error.find('\n'));
      return false;
    }
    for (const auto &row : rows.rows) {
      // A name that is not GB2312 is given up: the player chooses again.
      std::optional<std::string> text = gameTextToUtf8(bytesOf(row[1]));
      SqlDatabase::Result done =
          db_->run("UPDATE players SET nickname = $1 WHERE id = $2", {text.value_or(""), row[0]});
      if (!done.ok) {
        error = "cannot migrate the name of player " + row[0] + ": " +
                done.error.substr(0, done.error.find('\n'));
        return false;
      }
    }
    // Leaving '' out lets any number of players be nameless. This index is what makes
    // setNameAndAvatar answer Taken.
    if (!step(
            "CREATE UNIQUE INDEX IF NOT EXISTS players_nickname ON players (nickname) WHERE nickname <> ''"))
      return false;
  }
  // From 0 this records versions 1 and 2, from 1 only version 2, and from 2 nothing.
  for (int version = from + 1; version <= kSchemaVersion; ++version)
    if (!step("INSERT INTO schema_version (version, applied) VALUES (" + std::to_string(version) + ", " +
              std::to_string(std::time(nullptr)) + ")"))
      return false;
  return true;
}

// A broken constraint still returns with ok false: setNameAndAvatar looks at the constraint flag,
// while run reduces it to false.
SqlDatabase::Result GameStore::query(const std::string &sql, const std::vector<std::string> &params) {
  SqlDatabase::Result result = db_->run(sql, params);
  // A taken name is an answer, not a failure.
  if (!result.ok && !result.constraint) {
    ++failures_;
    if (log_)
      log_("database: " + result.error.substr(0, result.error.find('\n')));
  }
  return result;
}

std::optional<PlayerRecord> GameStore::player(const std::string &device, const std::string &userdata,
                                              int64_t now) {
  const std::string select = "SELECT id, nickname, avatar, userdata FROM players WHERE device = $1";
  SqlDatabase::Result found = query(select, {device});
  if (found.ok && found.rows.empty()) {
    // Two first requests of one device at once: the second insert does nothing.
    run("INSERT INTO players (device, userdata, created) VALUES ($1, $2, $3) ON CONFLICT (device) DO NOTHING",
        {device, userdata, std::to_string(now)});
    // The insert's own result is not needed: this second read finds the row whichever request
    // created it, and stays empty if none did.
    found = query(select, {device});
  }
  if (!found.ok || found.rows.empty())
    return std::nullopt;
  const auto &row = found.rows[0];
  return PlayerRecord{row[0], row[1], int(numberOf(row[2])), row[3]};
}

GameStore::NameChange GameStore::setNameAndAvatar(const std::string &player, const std::string &name,
                                                  int avatar) {
  SqlDatabase::Result result = query("UPDATE players SET nickname = $1, avatar = $2 WHERE id = $3",
                                     {name, std::to_string(avatar), player});
  return result.ok ? NameChange::Done : result.constraint ? NameChange::Taken : NameChange::Failed;
}

// Both conditions sit inside the statement, so a name chosen meanwhile is not overwritten. If two
// players pass NOT EXISTS at once with the same name, the unique index rejects the later one.
bool GameStore::adoptName(const std::string &player, const std::string &name) {
  return run("UPDATE players SET nickname = $1 WHERE id = $2 AND nickname = '' AND NOT EXISTS "
             "(SELECT 1 FROM players WHERE nickname = $1)",
             {name, player});
}

bool GameStore::setAvatar(const std::string &player, int avatar) {
  return run("UPDATE players SET avatar = $1 WHERE id = $2", {std::to_string(avatar), player});
}

bool GameStore::setUserData(const std::string &player, const std::string &userdata) {
  return run("UPDATE players SET userdata = $1 WHERE id = $2", {userdata, player});
}

// With 900 stored, 850 changes nothing and 950 replaces both score and time. An equal score keeps
// the older time, which leaderboard uses to order ties.
bool GameStore::keepBest(const std::string &player, int stage, long long score, int64_t now) {
  return run("INSERT INTO scores (player, stage, score, updated) VALUES ($1, $2, $3, $4) "
             "ON CONFLICT (player, stage) DO UPDATE SET score = excluded.score, updated = excluded.updated "
             "WHERE excluded.score > scores.score",
             {player, std::to_string(stage), std::to_string(score), std::to_string(now)});
}

bool GameStore::addStamina(const std::string &player, int change, int most, int64_t now) {
  // Read, change, and write back only if no other request changed the string meanwhile
  // (another instance may serve the same player): a lost race reads again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    SqlDatabase::Result read = query("SELECT userdata FROM players WHERE id = $1", {player});
    if (!read.ok || read.rows.empty())
      return false;
    const std::string &userdata = read.rows[0][0];
    size_t at = userdata.find(";H:");
    // The number runs from after ";H:" to the next ';'. A failed first search is passed on as
    // npos, because npos + 3 would wrap round to a small offset.
    size_t end = at == std::string::npos ? at : userdata.find(';', at + 3);
    if (end == std::string::npos)
      return false;
    // With 28 stored and `most` 30, a change of 5 gives 30 and a change of -40 gives 0. `most`
    // must not be negative, since std::clamp needs its bounds in order.
    long stamina = std::clamp(std::strtol(userdata.c_str() + at + 3, nullptr, 10) + change, 0L, long(most));
    std::string changed = userdata.substr(0, at + 3) + std::to_string(stamina) + userdata.substr(end);
    // The old string in the WHERE clause is the race check: RETURNING gives a row only if it still
    // matched, and no row leads to another attempt.
    SqlDatabase::Result written =
        query("UPDATE players SET userdata = $1 WHERE id = $2 AND userdata = $3 RETURNING id",
              {changed, player, userdata});
    if (!written.ok)
      return false;
    // The history keeps the change as reported, not the part left after clamping.
    if (!written.rows.empty())
      return run("INSERT INTO stamina (player, change, at) VALUES ($1, $2, $3)",
                 {player, std::to_string(change), std::to_string(now)});
  }
  return false;
}

bool GameStore::healthy() {
  return query("SELECT 1", {}).ok;
}

// The rank is the number of higher scores plus one: 900, 900 and 800 rank 1, 1 and 3.
std::optional<Leaderboard> GameStore::leaderboard(int stage, const std::string &player) {
  std::string stageText = std::to_string(stage);
  // Equal scores share a rank; the earlier one is listed first.
  SqlDatabase::Result own = query(
      "SELECT s.score, (SELECT COUNT(*) FROM scores o WHERE o.stage = s.stage AND o.score > s.score) + 1 "
      "FROM scores s WHERE s.stage = $1 AND s.player = $2",
      {stageText, player});
  SqlDatabase::Result top = query("SELECT p.nickname, p.avatar, s.score FROM scores s JOIN players p ON p.id "
                                  "= s.player WHERE s.stage = $1 "
                                  "ORDER BY s.score DESC, s.updated, s.player LIMIT " +
                                      std::to_string(kTopEntries),
                                  {stageText});
  if (!own.ok || !top.ok)
    return std::nullopt;
  Leaderboard board;
  // A player without a score on the stage keeps rank 0 and still gets the top list.
  if (!own.rows.empty()) {
    board.score = numberOf(own.rows[0][0]);
    board.rank = numberOf(own.rows[0][1]);
  }
  for (const auto &row : top.rows)
    board.top.push_back({row[0], int(numberOf(row[1])), numberOf(row[2])});
  return board;
}
