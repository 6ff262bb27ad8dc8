#pragma once

#include "service/SqlDatabase.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Names are UTF-8 here; the service converts them from and to the game's bytes.
struct PlayerRecord {
  std::string id;
  std::string name; // "" until the player picks one
  int avatar = 0;
  std::string userdata;
};

struct LeaderboardEntry {
  std::string name;
  int avatar = 0;
  long long score = 0;
};

struct Leaderboard {
  long long rank = 0; // 0 while the player has no score on the stage
  long long score = 0;
  int avatar = 0;
  std::vector<LeaderboardEntry> top;
};

// The players and their best scores, over either database. Every operation is one statement
// or a few that are each safe to repeat, so a replayed request changes nothing further.
class GameStore {
public:
  static constexpr int kTopEntries = 20;

  // `log` hears the first line of each database failure (never the statement's values).
  GameStore(std::unique_ptr<SqlDatabase> db, std::function<void(const std::string &)> log)
      : db_(std::move(db)), log_(std::move(log)) {}

  static constexpr int kSchemaVersion = 2;

  // The version of the schema the database holds, 0 for none.
  int schemaVersion();
  // Creates or upgrades the schema to kSchemaVersion, recording each version; `from` is the
  // version found. Needs a role that may create tables; serving does not.
  bool migrate(std::string &error, int &from);

  // The player of a device, created with `userdata` as the state string when new.
  std::optional<PlayerRecord> player(const std::string &device, const std::string &userdata, int64_t now);

  enum class NameChange { Done, Taken, Failed };
  NameChange setNameAndAvatar(const std::string &player, const std::string &name, int avatar);
  // Gives a player without a name `name` when no one else has it; false when nothing changed.
  bool adoptName(const std::string &player, const std::string &name);
  bool setAvatar(const std::string &player, int avatar);
  bool setUserData(const std::string &player, const std::string &userdata);
  // Keeps the higher of the stored and the given score.
  bool keepBest(const std::string &player, int stage, long long score, int64_t now);
  // Adds `change` to the stamina of the stored state string, kept within 0..`most`, and
  // records the report.
  bool addStamina(const std::string &player, int change, int most, int64_t now);
  std::optional<Leaderboard> leaderboard(int stage, const std::string &player);

  const char *databaseName() const { return db_->name(); }
  // The database answers a trivial query.
  bool healthy();
  // Statements that failed, taken names aside.
  uint64_t failures() const { return failures_.load(); }

private:
  SqlDatabase::Result query(const std::string &sql, const std::vector<std::string> &params);
  bool run(const std::string &sql, const std::vector<std::string> &params) { return query(sql, params).ok; }

  std::unique_ptr<SqlDatabase> db_;
  std::function<void(const std::string &)> log_;
  std::atomic<uint64_t> failures_{0};
};
