#pragma once

#include "service/GameStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 0;                                 // 0: any free port
  std::string dataDir = ".";                    // where the SQLite file lives
  std::string database;                         // "postgresql://..." or empty for SQLite
  std::string key = "bnf_wepa_ryl6";            // the request key the game encrypts with
  int workers = 8;                              // requests handled at once
  int queued = 64;                              // connections waiting for a worker
  std::function<int64_t()> clock;               // seconds since the epoch; the system's when empty
  std::function<void(const std::string &)> log; // a line a request, no payload; none when empty
};

// The reference game service: GET gameservice/index.php?data=... (save, avatar,
// getUserData, setUserData, useHP) and GET gameservice/now.php, over a database.
class GameService {
public:
  static constexpr const char *kSqliteFile = "tavrin-service.db";

  explicit GameService(ServiceOptions options);
  ~GameService();
  GameService(const GameService &) = delete;
  GameService &operator=(const GameService &) = delete;

  // Binds, so that port() is known, without serving yet: connections wait in the
  // socket's queue until start() has the database open.
  bool listen(std::string &error);
  // Opens the database (creating the tables), binds unless listen() did, and serves on
  // threads of its own. After listen() it serves even when the database fails (each
  // action then answers a database error) and returns false with the reason.
  bool start(std::string &error);
  void stop();
  int port() const { return port_; }
  const char *databaseName() const;

private:
  struct Reply;
  bool openStore(std::string &error);
  void route();
  Reply handle(const std::string &data);
  int64_t now() const;

  ServiceOptions options_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};
