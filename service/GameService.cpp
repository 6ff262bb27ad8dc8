/*
 * Answers the game's HTTP requests from a SQLite or PostgreSQL store, along with the operator's
 * health and metrics requests. start() opens the store, binds the port if needed and gives the
 * server one callback for requests and one for logging. route() chooses the answer by path and
 * sends an index.php payload to handle(), which decodes it, checks its parameters and runs the
 * action. Each answer travels as a Reply, which route() completes with a body, counts and logs.
 * The store is set before the server starts calling back and released only after the server has
 * been stopped.
 */
#include "service/GameService.h"

#include "protocol/PayloadCodec.h"
#include "protocol/StateStringFormat.h"
#include "service/GameText.h"
#include "service/RequestParser.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

namespace {

// Refusal codes of the "code" field; the HTTP status is 400 for all but the database's.
enum Code {
  kOk = 200,
  kNameRefused = 10000,
  kNoPayload = 40000,
  kBadPayload = 40001,
  kPayloadTooLong = 40002,
  kBadKeyCheck = 40003,
  kBadExpiry = 40004,
  kBadIntegrity = 40005,
  kUnknownAction = 40010,
  kBadParameter = 40011,
  kDatabaseError = 50000,
};

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along, so a zero byte inside the value does not end it early.
void put(Writer &json, const char *key, const std::string &value) {
  json.Key(key);
  json.String(value.data(), rapidjson::SizeType(value.size()));
}

// Empty parts are left out: a plain success is {"code":200}, and a missing payload is
// {"code":40000,"error":"no data parameter"}.
std::string codeBody(int code, const std::string &error = {}, const std::string &field = {}) {
  rapidjson::StringBuffer buffer;
  Writer json(buffer);
  json.StartObject();
  json.Key("code");
  json.Int(code);
  if (!error.empty())
    put(json, "error", error);
  if (!field.empty())
    put(json, "field", field);
  json.EndObject();
  return buffer.GetString();
}

// {"code":200,"data":{...}} around what `fill` writes into the data object.
std::string dataBody(const std::function<void(Writer &)> &fill) {
  rapidjson::StringBuffer buffer;
  Writer json(buffer);
  json.StartObject();
  json.Key("code");
  json.Int(kOk);
  json.Key("data");
  json.StartObject();
  // `fill` writes only key and value pairs and must close whatever it opens; the data object
  // itself is closed here.
  fill(json);
  json.EndObject();
  json.EndObject();
  return buffer.GetString();
}

} // namespace

struct GameService::Reply {
  Reply() = default;
  // The body is not an argument: a Reply built this way gets its body from route() unless the
  // caller sets one. Mind the order, with the player before the field.
  Reply(int status, int code, std::string action, std::string reason = {}, std::string player = {},
        std::string field = {})
      : status(status), code(code), action(std::move(action)), player(std::move(player)),
        reason(std::move(reason)), field(std::move(field)) {}

  int status = 200;
  int code = kOk;
  std::string action = "-";
  std::string body;   // {"code":CODE,"error":REASON} when empty
  std::string player; // the service's number of the player, for the log
  std::string reason; // why it was refused
  std::string field;  // the parameter refused
};

GameService::GameService(ServiceOptions options) : options_(std::move(options)) {}

// The server's callbacks hold `this`, so the server has to be stopped before the members go away.
GameService::~GameService() {
  stop();
}

// "none" applies before a store is opened, after stop(), and while serving without a database.
const char *GameService::databaseName() const {
  return store_ ? store_->databaseName() : "none";
}

int64_t GameService::now() const {
  if (options_.clock)
    return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool GameService::listen(std::string &error) {
  // A repeated call keeps the port already bound and leaves `error` alone, which start() relies
  // on.
  if (server_)
    return true;
  // Kept in a local until it is bound, because a non-null server_ means "listening" to start().
  // After a failure listen() can be tried again.
  auto server = std::make_unique<HttpServer>(options_.limits);
  if (!server->listen(options_.host, options_.port, error))
    return false;
  port_ = server->port();
  server_ = std::move(server);
  return true;
}

namespace {

// Returns null with the reason in `error`. The store takes ownership of the database connection.
std::unique_ptr<GameStore> openDatabase(const ServiceOptions &options, std::string &error) {
  std::unique_ptr<SqlDatabase> db;
  const std::string &url = options.database;
  if (url.empty()) {
    std::error_code ec;
    // This overload reports through `ec` instead of throwing. The result is not examined here;
    // opening the file is what decides success.
    std::filesystem::create_directories(options.dataDir, ec);
    db = openSqliteDatabase((std::filesystem::path(options.dataDir) / GameService::kSqliteFile).string(),
                            error);
  } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    db = openPostgresDatabase(url, options.limits.workers, error);
  } else {
    // Other text is refused rather than taken for a file name, so a mistyped URL does not quietly
    // start a new SQLite database.
    error = "the database must be a postgresql:// URL (or none, for SQLite in the data directory)";
  }
  return db ? std::make_unique<GameStore>(std::move(db), options.log) : nullptr;
}

} // namespace

// `report` serves both outcomes: the open and the migration put their failure reason in it, and
// success overwrites it. The store is local, so it is closed on return.
bool GameService::migrate(const ServiceOptions &options, std::string &report) {
  std::unique_ptr<GameStore> store = openDatabase(options, report);
  int from = 0;
  if (!store || !store->migrate(report, from))
    return false;
  // `from` is the version before the migration; equal to kSchemaVersion, it means there was
  // nothing to do.
  report = from == GameStore::kSchemaVersion ? "the schema is at version " + std::to_string(from) + " already"
                                             : "the schema went from version " + std::to_string(from) +
                                                   " to " + std::to_string(GameStore::kSchemaVersion);
  return true;
}

// Either migrates the schema or only compares its version, as the options ask. An older and a
// newer schema are both refused, with different advice.
bool GameService::openStore(std::string &error) {
  std::unique_ptr<GameStore> store = openDatabase(options_, error);
  if (!store)
    return false;
  int from = 0;
  if (options_.migrate) {
    if (!store->migrate(error, from))
      return false;
  } else if (int version = store->schemaVersion(); version != GameStore::kSchemaVersion) {
    // Serving needs only the rights to read and write rows; the schema is migrate's.
    error = version > GameStore::kSchemaVersion
                ? "the database's schema is at version " + std::to_string(version) +
                      ", newer than this service knows (" + std::to_string(GameStore::kSchemaVersion) +
                      "): upgrade the service"
                : "the database's schema is at version " + std::to_string(version) + ", this service needs " +
                      std::to_string(GameStore::kSchemaVersion) +
                      ": run 'tavrin-service migrate' on it, as a role that may create tables";
    return false;
  }
  // Reached only with the schema accepted, so the other methods can take a non-null store_ as
  // ready for use.
  store_ = std::move(store);
  return true;
}

bool GameService::start(std::string &error) {
  // Read before the listen() call below, which sets server_ and would hide whether the port was
  // bound earlier.
  bool listening = server_ != nullptr;
  bool opened = openStore(error);
  // With no port bound yet there are no waiting connections to answer, so a database failure ends
  // the start here.
  if (!opened && !listening)
    return false;
  // If the port was bound earlier, this returns true without touching `error`, and the reason
  // openStore() gave survives for the caller.
  if (!listen(error))
    return false;
  // Once listening, the service serves even without its database (every action then
  // answers a database error) rather than leave requests waiting in its queue.
  server_->start([this](const HttpRequest &request) { return route(request); },
                 [this](const std::string &client, int status, const std::string &reason) {
                   // These answers do not pass through route(): the HTTP status doubles as the
                   // code, the time is logged as 0, and metrics_ does not count them.
                   logRequest(client, Reply{status, status, "-", reason}, 0);
                 });
  serving_ = true;
  // False can come back with the server running, when only the database failed; the caller still
  // has to call stop() or destroy the service to end it.
  return opened;
}

// The server goes first because its request handler uses store_. Calling this again, or before
// start(), does nothing.
void GameService::stop() {
  if (server_)
    server_->stop();
  server_.reset();
  serving_ = false;
  store_.reset();
}

void GameService::logRequest(const std::string &client, const Reply &reply, double ms) {
  if (!options_.log)
    return;
  // One line a request, whole: the time in UTC to the millisecond, who asked, what, the
  // answer and why. The player is the service's own number, never the device ID.
  auto wall = std::chrono::system_clock::now();
  time_t seconds = std::chrono::system_clock::to_time_t(wall);
  // The remainder within the second: a clock reading of 5123 ms gives 123, printed after the
  // seconds as ".123".
  int millis =
      int(std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000);
  std::tm utc{};
  // gmtime_r fills the caller's struct; gmtime would share one static buffer between the threads
  // that log.
  gmtime_r(&seconds, &utc);
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &utc);
  char line[512];
  // snprintf cuts a line that would pass 511 characters and still ends it, so a long reason loses
  // its tail and the time.
  std::snprintf(line, sizeof line, "%s.%03dZ %s %s %d code %d player %s \"%s\" %.1f ms", time, millis,
                client.c_str(), reply.action.c_str(), reply.status, reply.code,
                reply.player.empty() ? "-" : reply.player.c_str(), reply.reason.c_str(), ms);
  options_.log(line);
}

HttpReply GameService::route(const HttpRequest &request) {
  auto started = std::chrono::steady_clock::now();
  std::string_view target = request.target;
  // Without a "?" find returns npos, substr takes the whole target, and the equal sizes below
  // leave the query empty. The views point into `request`, which outlives them.
  std::string_view path = target.substr(0, target.find('?'));
  std::string_view query = path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view();
  Reply reply;
  HttpReply http;
  if (path != "/gameservice/index.php" && path != "/gameservice/now.php" && path != "/healthz" &&
      path != "/metrics") {
    // The path is judged before the method, so a POST to an unknown path gets 404, not 405. The
    // action stays "-", so invented paths do not add names to the metrics.
    reply = {404, 404, "-", "no such path"};
  } else if (request.method != "GET") {
    reply = {405, 405, "-", "only GET"};
    // HTTP requires a 405 answer to name the methods that are allowed.
    http.allow = "GET";
  } else if (path == "/gameservice/now.php") {
    reply = clock();
  } else if (path == "/healthz") {
    reply = health();
  } else if (path == "/metrics") {
    reply = {200, kOk, "metrics"};
    // Taken before this request is counted below, so a metrics request shows up in the next
    // reading. A missing server or store counts as 0.
    reply.body = metrics_.text(server_ ? server_->openConnections() : 0, store_ ? store_->failures() : 0);
    http.contentType = "text/plain; version=0.0.4";
  } else {
    // The game sends the payload unescaped but for its own "%3D", "%2F" and "%2B", which
    // the codec undoes; one "data" and nothing else.
    std::optional<std::string> data;
    bool repeated = false;
    // For "a=1&data=xy" (11 characters) the pieces start at 0 and 4; the last one ends at 11,
    // start becomes 12 and the loop stops. An empty query gives one empty piece.
    for (size_t start = 0; start <= query.size();) {
      size_t end = std::min(query.find('&', start), query.size());
      std::string_view piece = query.substr(start, end - start);
      if (piece.substr(0, 5) == "data=") {
        // Has to come before the assignment, which would make the first "data=" look like a
        // repeat.
        repeated = repeated || data.has_value();
        data = std::string(piece.substr(5));
      }
      start = end + 1;
    }
    // The order matters: a missing or repeated payload is reported even without a database, and
    // handle() is entered only with a store, which it uses without checking.
    reply = !data      ? Reply{400, kNoPayload, "-", "no data parameter"}
            : repeated ? Reply{400, kBadPayload, "-", "data given twice"}
            : !store_  ? Reply{500, kDatabaseError, "-", "database error"}
                       : handle(*data);
  }
  // Metrics, the clock and successful actions with data bring their own body; everything else gets
  // the short code form here.
  if (reply.body.empty())
    reply.body = codeBody(reply.code, reply.reason, reply.field);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  // The metrics take seconds, the log line milliseconds.
  metrics_.count(reply.action, reply.code, ms / 1000);
  logRequest(request.client, reply, ms);
  http.status = reply.status;
  // Moved out last, once nothing else needs the reply.
  http.body = std::move(reply.body);
  return http;
}

GameService::Reply GameService::clock() const {
  time_t t = time_t(now());
  std::tm utc{};
  // The fields are split from the same `t` that is sent, in UTC, so they cannot disagree with it.
  gmtime_r(&t, &utc);
  rapidjson::StringBuffer buffer;
  Writer json(buffer);
  json.StartObject();
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 become year 2025, month 1. These go
  // out as JSON numbers, unlike the strings in the save answer.
  const std::pair<const char *, int64_t> fields[] = {{"t", t},
                                                     {"year", utc.tm_year + 1900},
                                                     {"month", utc.tm_mon + 1},
                                                     {"day", utc.tm_mday},
                                                     {"hour", utc.tm_hour},
                                                     {"minute", utc.tm_min},
                                                     {"second", utc.tm_sec}};
  for (auto [key, value] : fields) {
    json.Key(key);
    json.Int64(value);
  }
  json.EndObject();
  Reply reply{200, kOk, "now"};
  reply.body = buffer.GetString();
  return reply;
}

GameService::Reply GameService::health() const {
  // start() can leave the service running without a store, so null is an expected state and
  // reported as unreachable.
  if (store_ && store_->healthy())
    return {200, kOk, "healthz"};
  return {503, kDatabaseError, "healthz", "database unreachable"};
}

// Runs in stages: decode, parse, check the parameters, find the player, then one branch for each
// action. The early refusals carry no player, since none is known yet.
GameService::Reply GameService::handle(const std::string &data) {
  std::string text;
  // The expiry must be the one the payload was encoded with: the codec compares the field exactly
  // and does not measure elapsed time.
  PayloadError error = decodePayload(data, options_.key, 3600, text);
  if (error != PayloadError::None) {
    // None is ruled out above, so the last case stands for Malformed.
    int code = error == PayloadError::TooLong     ? kPayloadTooLong
               : error == PayloadError::KeyCheck  ? kBadKeyCheck
               : error == PayloadError::Expired   ? kBadExpiry
               : error == PayloadError::Integrity ? kBadIntegrity
                                                  : kBadPayload;
    return {400, code, "-", payloadErrorText(error)};
  }
  ParsedRequest request = parseRequest(text);
  if (request.action.empty())
    return {400, kUnknownAction, "-", "unknown action"};
  const std::string &action = request.action;
  // The parser's own refusal is kept; the parameter check runs only when parsing found nothing to
  // refuse.
  if (!request.refused)
    request.refused = refusedParameter(request, request.why);
  if (request.refused)
    return {400, kBadParameter, action, request.why + ": " + *request.refused, {}, *request.refused};
  // Not const, because indexing a missing parameter adds it as empty. Optional ones are therefore
  // tested with count() before they are indexed.
  auto &p = request.params;
  // Past this point a refusal is the avatar request's own answer or a database failure.
  // Names arrive as the game's GB2312 bytes and are kept as UTF-8.
  std::optional<std::string> name = isName(p["name"]) ? gameTextToUtf8(p["name"]) : std::nullopt;
  // Only the avatar action needs a usable name; elsewhere a bad one is ignored. The HTTP status
  // stays 200 and the code carries the refusal.
  if (action == "avatar" && !name)
    return {200, kNameRefused, action, "name refused"};

  // Prepared once for the store failures below. The player is filled in after the lookup, so a
  // failed lookup is logged with "-".
  Reply failed{500, kDatabaseError, action, "database error"};
  int64_t time = now();
  std::optional<PlayerRecord> player = store_->player(p["sn"], kFirstRunStateString, time);
  if (!player)
    return failed;
  failed.player = player->id;
  Reply done{200, kOk, action, {}, player->id};
  if (action == "getUserData") {
    done.body = dataBody([&](Writer &json) {
      put(json, "id", player->id);
      // The stored UTF-8 name is converted back for the game; one that cannot be converted is sent
      // empty instead of failing the request.
      put(json, "name", utf8ToGameText(player->name).value_or(""));
      put(json, "data", player->userdata);
    });
    return done;
  }
  if (action == "avatar") {
    // std::stoi throws on text that is not a number or does not fit, so this and the conversions
    // below depend on the parameter checks above.
    GameStore::NameChange change = store_->setNameAndAvatar(player->id, *name, std::stoi(p["avatar"]));
    // A taken name shares its code with a malformed one; the reason text tells them apart.
    if (change == GameStore::NameChange::Taken)
      return {200, kNameRefused, action, "name taken", player->id};
    return change == GameStore::NameChange::Done ? done : failed;
  }
  if (action == "setUserData") {
    // The avatar is optional and written only after the state string was stored; without one the
    // stored avatar stays.
    bool ok = store_->setUserData(player->id, p["userdata"]) &&
              (!p.count("avatar") || store_->setAvatar(player->id, std::stoi(p["avatar"])));
    return ok ? done : failed;
  }
  if (action == "useHP") {
    // The service keeps the stamina: the change lands in the stored state string, within
    // 0..5, so a point spent before the next download stays spent.
    return store_->addStamina(player->id, std::stoi(p["v"]), kMaxStamina, time) ? done : failed;
  }

  // save: the result (a score of 0 only asks for the list), the state string, the leaderboard.
  int stage = std::stoi(p["stage"]);
  // Any action without a branch above ends up here, so a new one must return before this point.
  long long score = std::stoll(p["score"]);
  int avatar = std::stoi(p["avatar"]);
  // Only a player with no name takes one from a save; renaming is left to the avatar action. The
  // result is not checked, so the save goes on either way.
  if (name && player->name.empty())
    store_->adoptName(player->id, *name);
  // An unchanged avatar costs no write.
  if (avatar != player->avatar && !store_->setAvatar(player->id, avatar))
    return failed;
  if (p.count("userdata") && !store_->setUserData(player->id, p["userdata"]))
    return failed;
  if (score > 0 && !store_->keepBest(player->id, stage, score, time))
    return failed;
  // Read after keepBest(), so the list and the rank reflect the score just sent.
  std::optional<Leaderboard> board = store_->leaderboard(stage, player->id);
  if (!board)
    return failed;
  // Numbers as decimal strings, the shape the game's readers were made for.
  done.body = dataBody([&](Writer &json) {
    put(json, "myRank", std::to_string(board->rank));
    put(json, "myScore", std::to_string(board->score));
    // The avatar from the request, which by now is also the stored one.
    put(json, "myAvatarID", std::to_string(avatar));
    json.Key("top");
    json.StartArray();
    for (const LeaderboardEntry &entry : board->top) {
      json.StartObject();
      // An entry whose name cannot be converted stays in the list with an empty name, so the
      // entries after it keep their places.
      put(json, "name", utf8ToGameText(entry.name).value_or(""));
      put(json, "avatar", std::to_string(entry.avatar));
      put(json, "score", std::to_string(entry.score));
      json.EndObject();
    }
    json.EndArray();
  });
  return done;
}
