#pragma once

#include "service/GameStore.h"
#include "service/HttpServer.h"
#include "service/ServiceMetrics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 0;                                 // 0: any free port
  std::string dataDir = ".";                    // where the SQLite file lives
  std::string database;                         // "postgresql://..." or empty for SQLite
  std::string key = "bnf_wepa_ryl6";            // the request key the game encrypts with
  HttpLimits limits;                            // workers, connections, time and size limits
  bool migrate = true;                          // bring the schema up to date at start; else only check it
  std::function<int64_t()> clock;               // seconds since the epoch; the system's when empty
  std::function<void(const std::string &)> log; // a line a request, no payload; none when empty
};

// The reference game service: GET gameservice/index.php?data=... (save, avatar,
// getUserData, setUserData, useHP) and GET gameservice/now.php, over a database; GET healthz
// and metrics for the operator.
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
  // Creates or upgrades the schema of the database `options` names, as `tavrin-service
  // migrate` does; `report` says what was done, or why it could not be.
  static bool migrate(const ServiceOptions &options, std::string &report);
  int port() const { return port_; }
  const char *databaseName() const;

private:
  struct Reply;
  bool openStore(std::string &error);
  HttpReply route(const HttpRequest &request);
  Reply handle(const std::string &data);
  Reply clock() const;
  Reply health() const;
  void logRequest(const std::string &client, const Reply &reply, double ms);
  int64_t now() const;

  ServiceOptions options_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<HttpServer> server_;
  ServiceMetrics metrics_;
  bool serving_ = false;
  int port_ = 0;
};
