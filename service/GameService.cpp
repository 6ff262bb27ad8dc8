#include "service/GameService.h"

#include "game/online/PayloadCodec.h"
#include "game/save/SaveSchema.h"
#include "service/StateStringFormat.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>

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

constexpr size_t kMaxName = 32; // bytes, as the game's save keeps it
constexpr long kMaxScore = 99999999;
constexpr long kMaxStaminaChange = 99;

// httplib's own pool queues without limit: this one holds at most `queued` connections
// waiting and makes the accepting thread wait beyond that, so the rest stay in the kernel's
// backlog instead of in memory.
class BoundedPool : public httplib::TaskQueue {
public:
  BoundedPool(int workers, int queued) : limit_(size_t(std::max(1, queued))) {
    for (int i = 0; i < std::max(1, workers); ++i)
      threads_.emplace_back([this] { work(); });
  }
  void enqueue(std::function<void()> job) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.size() < limit_ || stopping_; });
    jobs_.push_back(std::move(job));
    changed_.notify_all();
  }
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread &thread : threads_)
      thread.join();
  }

private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (jobs_.empty())
          return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      changed_.notify_all();
      job();
    }
  }

  size_t limit_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
};

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void put(Writer &json, const char *key, const std::string &value) {
  json.Key(key);
  json.String(value.data(), rapidjson::SizeType(value.size()));
}

std::string codeBody(int code, const std::string &error = {}) {
  rapidjson::StringBuffer buffer;
  Writer json(buffer);
  json.StartObject();
  json.Key("code");
  json.Int(code);
  if (!error.empty())
    put(json, "error", error);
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
  fill(json);
  json.EndObject();
  json.EndObject();
  return buffer.GetString();
}

// A whole decimal number of at most nine digits, optionally negative.
std::optional<long> wholeNumber(const std::string &text) {
  std::string_view digits(text);
  bool negative = !digits.empty() && digits[0] == '-';
  digits.remove_prefix(negative);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  long value = std::stol(std::string(digits));
  return negative ? -value : value;
}

bool isDeviceId(const std::string &text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A name the game can show and send back: not empty, bounded, no control characters, and
// no ";", which the game's player-data reply uses to separate the name from the data.
bool isName(const std::string &name) {
  if (name.empty() || name.size() > kMaxName)
    return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == ';')
      return false;
  return true;
}

const std::map<std::string, std::set<std::string>> kActions = {
    {"save", {"sn", "name", "stage", "score", "avatar", "userdata"}},
    {"avatar", {"sn", "name", "avatar"}},
    {"getUserData", {"sn"}},
    {"setUserData", {"sn", "userdata", "avatar"}},
    {"useHP", {"sn", "v"}},
};
const std::map<std::string, std::set<std::string>> kRequired = {
    {"save", {"sn", "name", "stage", "score", "avatar"}},
    {"avatar", {"sn", "name", "avatar"}},
    {"getUserData", {"sn"}},
    {"setUserData", {"sn", "userdata"}},
    {"useHP", {"sn", "v"}},
};

struct Parsed {
  std::string action;
  std::map<std::string, std::string> params;
  std::string refused; // the parameter that does not hold
};

// "r=ACTION&key=value&...". The game inserts names as they are, so a piece that is not a
// parameter of the action continues the name before it.
Parsed parse(const std::string &text) {
  Parsed parsed;
  size_t start = 0;
  std::string last;
  bool first = true;
  while (start <= text.size()) {
    size_t end = std::min(text.find('&', start), text.size());
    std::string piece = text.substr(start, end - start);
    start = end + 1;
    size_t equals = piece.find('=');
    std::string key = equals == std::string::npos ? std::string() : piece.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : piece.substr(equals + 1);
    if (first) {
      first = false;
      if (key != "r" || !kActions.count(value)) {
        parsed.refused = "r";
        return parsed;
      }
      parsed.action = value;
      continue;
    }
    bool known = kActions.at(parsed.action).count(key) || key == "platform";
    if (known && !parsed.params.count(key)) {
      parsed.params[key] = value;
      last = key;
    } else if (last == "name") {
      parsed.params["name"] += "&" + piece;
    } else {
      parsed.refused = key.empty() ? piece : key;
      return parsed;
    }
  }
  for (const std::string &key : kRequired.at(parsed.action))
    if (!parsed.params.count(key)) {
      parsed.refused = key;
      return parsed;
    }
  return parsed;
}

// Checks every parameter but the avatar request's name (refused with its own answer).
std::string refusedParameter(const Parsed &request) {
  for (const auto &[key, value] : request.params) {
    bool holds = true;
    if (key == "sn") {
      holds = isDeviceId(value);
    } else if (key == "name") {
      holds = request.action == "avatar" || value.size() <= kMaxName;
    } else if (key == "stage") {
      std::optional<long> stage = wholeNumber(value);
      holds = stage && isStageNumber(*stage);
    } else if (key == "score") {
      std::optional<long> score = wholeNumber(value);
      holds = score && *score >= 0 && *score <= kMaxScore;
    } else if (key == "avatar") {
      std::optional<long> avatar = wholeNumber(value);
      holds = avatar && *avatar >= 0 && *avatar <= 3;
    } else if (key == "userdata") {
      holds = isStateString(value);
    } else if (key == "v") {
      std::optional<long> change = wholeNumber(value);
      holds = change && *change >= -kMaxStaminaChange && *change <= kMaxStaminaChange;
    } else if (key == "platform") {
      holds = value == "ios";
    }
    if (!holds)
      return key;
  }
  return {};
}

} // namespace

struct GameService::Reply {
  int status = 200;
  int code = kOk;
  std::string action;
  std::string body;
};

GameService::GameService(ServiceOptions options) : options_(std::move(options)) {}

GameService::~GameService() {
  stop();
}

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
  if (server_)
    return true;
  server_ = std::make_unique<httplib::Server>();
  int workers = options_.workers, queued = options_.queued;
  server_->new_task_queue = [workers, queued] { return new BoundedPool(workers, queued); };
  server_->set_payload_max_length(8192);
  // Small replies: without it each one waits for the client's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  server_->set_read_timeout(5);
  server_->set_write_timeout(5);
  // Short, so that stopping never waits long on an idle client's connection.
  server_->set_keep_alive_timeout(1);
  server_->set_keep_alive_max_count(1000);
  route();
  port_ = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                             : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    port_ = 0;
    server_.reset();
    return false;
  }
  return true;
}

bool GameService::openStore(std::string &error) {
  std::unique_ptr<SqlDatabase> db;
  const std::string &url = options_.database;
  if (url.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    db = openSqliteDatabase((std::filesystem::path(options_.dataDir) / kSqliteFile).string(), error);
  } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    db = openPostgresDatabase(url, options_.workers, error);
  } else {
    error = "the database must be a postgresql:// URL (or none, for SQLite in the data directory)";
  }
  if (!db)
    return false;
  auto store = std::make_unique<GameStore>(std::move(db), options_.log);
  if (!store->createSchema(error))
    return false;
  store_ = std::move(store);
  return true;
}

bool GameService::start(std::string &error) {
  bool listening = server_ != nullptr;
  bool opened = openStore(error);
  if (!opened && !listening)
    return false;
  if (!listen(error))
    return false;
  // Once listening, the service serves even without its database (every action then
  // answers a database error) rather than leave requests waiting in its queue.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running() && thread_.joinable())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return opened;
}

void GameService::stop() {
  if (server_)
    server_->stop();
  if (thread_.joinable())
    thread_.join();
  server_.reset();
  store_.reset();
}

void GameService::route() {
  auto logLine = [this](const std::string &what, int status, int code,
                        std::chrono::steady_clock::time_point started) {
    if (!options_.log)
      return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    std::snprintf(line, sizeof line, "%s %d code %d %.1f ms", what.c_str(), status, code, ms);
    options_.log(line);
  };
  server_->Get(
      "/gameservice/index.php", [this, logLine](const httplib::Request &req, httplib::Response &res) {
        auto started = std::chrono::steady_clock::now();
        Reply reply = !store_ ? Reply{500, kDatabaseError, "-", codeBody(kDatabaseError, "database error")}
                      : req.has_param("data")
                          ? handle(req.get_param_value("data"))
                          : Reply{400, kNoPayload, "-", codeBody(kNoPayload, "no data parameter")};
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
        logLine(reply.action, reply.status, reply.code, started);
      });
  server_->Get("/gameservice/now.php", [this, logLine](const httplib::Request &, httplib::Response &res) {
    auto started = std::chrono::steady_clock::now();
    time_t t = time_t(now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    rapidjson::StringBuffer buffer;
    Writer json(buffer);
    json.StartObject();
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
    res.set_content(buffer.GetString(), "application/json");
    logLine("now", 200, 200, started);
  });
}

GameService::Reply GameService::handle(const std::string &data) {
  std::string text;
  PayloadError error = decodePayload(data, options_.key, 3600, text);
  if (error != PayloadError::None) {
    int code = error == PayloadError::TooLong     ? kPayloadTooLong
               : error == PayloadError::KeyCheck  ? kBadKeyCheck
               : error == PayloadError::Expired   ? kBadExpiry
               : error == PayloadError::Integrity ? kBadIntegrity
                                                  : kBadPayload;
    return {400, code, "-", codeBody(code, payloadErrorText(error))};
  }
  Parsed request = parse(text);
  if (request.action.empty())
    return {400, kUnknownAction, "-", codeBody(kUnknownAction, "unknown action")};
  const std::string &action = request.action;
  if (request.refused.empty())
    request.refused = refusedParameter(request);
  if (!request.refused.empty())
    return {400, kBadParameter, action, codeBody(kBadParameter, "bad parameter: " + request.refused)};
  auto &p = request.params;
  // Past this point a refusal is the avatar request's own answer or a database failure.
  if (action == "avatar" && !isName(p["name"]))
    return {200, kNameRefused, action, codeBody(kNameRefused, "name refused")};

  Reply failed{500, kDatabaseError, action, codeBody(kDatabaseError, "database error")};
  int64_t time = now();
  std::optional<PlayerRecord> player = store_->player(p["sn"], kFirstRunStateString, time);
  if (!player)
    return failed;
  if (action == "getUserData")
    return {200, kOk, action, dataBody([&](Writer &json) {
              put(json, "id", player->id);
              put(json, "name", player->name);
              put(json, "data", player->userdata);
            })};
  if (action == "avatar") {
    GameStore::NameChange change = store_->setNameAndAvatar(player->id, p["name"], std::stoi(p["avatar"]));
    if (change == GameStore::NameChange::Taken)
      return {200, kNameRefused, action, codeBody(kNameRefused, "name taken")};
    return change == GameStore::NameChange::Done ? Reply{200, kOk, action, codeBody(kOk)} : failed;
  }
  if (action == "setUserData") {
    bool ok = store_->setUserData(player->id, p["userdata"]) &&
              (!p.count("avatar") || store_->setAvatar(player->id, std::stoi(p["avatar"])));
    return ok ? Reply{200, kOk, action, codeBody(kOk)} : failed;
  }
  if (action == "useHP") {
    // Recorded for the operator; the stamina itself lives in the state string.
    return store_->addStaminaChange(player->id, std::stoi(p["v"]), time)
               ? Reply{200, kOk, action, codeBody(kOk)}
               : failed;
  }

  // save: the result (a score of 0 only asks for the list), the state string, the leaderboard.
  int stage = std::stoi(p["stage"]);
  long long score = std::stoll(p["score"]);
  int avatar = std::stoi(p["avatar"]);
  if (isName(p["name"]) && player->name.empty())
    store_->adoptName(player->id, p["name"]);
  if (avatar != player->avatar && !store_->setAvatar(player->id, avatar))
    return failed;
  if (p.count("userdata") && !store_->setUserData(player->id, p["userdata"]))
    return failed;
  if (score > 0 && !store_->keepBest(player->id, stage, score, time))
    return failed;
  std::optional<Leaderboard> board = store_->leaderboard(stage, player->id);
  if (!board)
    return failed;
  // Numbers as decimal strings, the shape the game's readers were made for.
  return {200, kOk, action, dataBody([&](Writer &json) {
            put(json, "myRank", std::to_string(board->rank));
            put(json, "myScore", std::to_string(board->score));
            put(json, "myAvatarID", std::to_string(avatar));
            json.Key("top");
            json.StartArray();
            for (const LeaderboardEntry &entry : board->top) {
              json.StartObject();
              put(json, "name", entry.name);
              put(json, "avatar", std::to_string(entry.avatar));
              put(json, "score", std::to_string(entry.score));
              json.EndObject();
            }
            json.EndArray();
          })};
}
