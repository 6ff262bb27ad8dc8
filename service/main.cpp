// tavrin-service: the reference game service, for one player's machine or many players.
#include "service/GameService.h"

#include "engine/base/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// The ranges and defaults here are plain text, so a change to kSpecs or to the limits in
// applyOption has to be repeated in it.
const char kUsage[] =
    "Usage: tavrin-service [options]          serve\n"
    "       tavrin-service migrate [options]  create or upgrade the database's schema, then exit\n"
    "Serves Tavrin's networked mode: GET /gameservice/index.php?data=... and /gameservice/now.php, and\n"
    "GET /healthz and /metrics for the operator.\n"
    "\n"
    "  --config FILE          read options from FILE first: lines of NAME = VALUE with the names below\n"
    "                         (listen = 0.0.0.0:8080); '#' starts a comment; the command line wins\n"
    "  --listen ADDR:PORT     where to listen (default 127.0.0.1:0, any free port; the port is printed)\n"
    "  --data-dir DIR         where the SQLite database lives (default: the current directory); its\n"
    "                         schema is brought up to date at start\n"
    "  --db URL               use PostgreSQL instead, e.g. postgresql://tavrin@db.example/tavrin; its\n"
    "                         schema is migrate's, so serving needs only the rights to rows\n"
    "  --workers N            requests handled at once (default 8)\n"
    "  --max-connections N    client connections open at once; beyond that 503 (default 4096)\n"
    "  --request-timeout S    seconds a request may take from its first byte (default 10)\n"
    "  --access-log FILE      one line a request, appended to FILE (default: standard error);\n"
    "                         SIGHUP reopens it, for log rotation\n"
    "  -h, --help             this text\n"
    "  -V, --version          the program's version\n"
    "\n"
    "SIGTERM or SIGINT stops accepting, lets the requests being handled finish, and exits.\n"
    "The request key is the game's unless TAVRIN_SERVICE_KEY says otherwise.\n";

// Both the command line and readConfig go by this table; the flag says whether an option takes a
// value. A new option needs a branch in applyOption too.
const std::vector<tv::OptionSpec> kSpecs = {{"help", false, 'h'},      {"version", false, 'V'},
                                            {"config", true},          {"listen", true},
                                            {"data-dir", true},        {"db", true},
                                            {"workers", true},         {"max-connections", true},
                                            {"request-timeout", true}, {"access-log", true}};

bool parseListen(std::string_view text, ServiceOptions &options) {
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0)
    return false;
  std::string port(text.substr(colon + 1));
  char *end = nullptr;
  long number = std::strtol(port.c_str(), &end, 10);
  // The empty port needs its own test: strtol would leave end on the terminator and return 0,
  // which looks like a valid port. For "80x" end stops at the "x".
  if (port.empty() || *end != '\0' || number < 0 || number > 65535)
    return false;
  options.host = std::string(text.substr(0, colon));
  options.port = int(number);
  return true;
}

bool parseCount(const std::string &text, long lowest, long highest, int &out) {
  char *end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // The range is checked while the value is still a long, so the cast to int cannot cut it; strtol
  // clamps an overflowing number, which then falls outside the range.
  if (text.empty() || *end || value < lowest || value > highest)
    return false;
  out = int(value);
  return true;
}

// One option, from the command line or the configuration file alike; the error names it.
bool applyOption(const std::string &name, const std::string &value, ServiceOptions &options,
                 std::string &accessLog, std::string &error) {
  if (name == "listen") {
    if (!parseListen(value, options))
      error = "--listen wants ADDR:PORT, not '" + value + "'";
  } else if (name == "data-dir") {
    options.dataDir = value;
  } else if (name == "db") {
    options.database = value;
  } else if (name == "workers") {
    if (!parseCount(value, 1, 256, options.limits.workers))
      error = "--workers wants 1 to 256, not '" + value + "'";
  } else if (name == "max-connections") {
    if (!parseCount(value, 1, 1000000, options.limits.maxConnections))
      error = "--max-connections wants 1 to 1000000, not '" + value + "'";
  } else if (name == "request-timeout") {
    if (!parseCount(value, 1, 3600, options.limits.requestSeconds))
      error = "--request-timeout wants 1 to 3600 seconds, not '" + value + "'";
  } else if (name == "access-log") {
    accessLog = value;
  } else {
    error = "unknown option '" + name + "'";
  }
  // Success is judged by the error text alone, so error must be empty on entry.
  return error.empty();
}

// Applies the lines in order, so a later line wins over an earlier one of the same name. It stops
// at the first bad line, with the earlier ones already applied.
bool readConfig(const std::string &path, ServiceOptions &options, std::string &accessLog,
                std::string &error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the configuration file " + path;
    return false;
  }
  // Dropping "\r" lets files with CRLF line ends work; a text of nothing but blanks becomes empty.
  auto trim = [](std::string text) {
    size_t start = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
  };
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The "#" cuts the line wherever it stands, even inside a value.
    line = trim(line.substr(0, line.find('#')));
    if (line.empty())
      continue;
    size_t equals = line.find('=');
    std::string name = equals == std::string::npos ? "" : trim(line.substr(0, equals));
    std::string where = path + ":" + std::to_string(number) + ": ";
    bool known = false;
    // Options without a value (help, version) do not belong in a file, and neither does config, so
    // one file cannot pull in another. A line without "=" has an empty name and fails here too,
    // which keeps equals valid below.
    for (const tv::OptionSpec &spec : kSpecs)
      known = known || (spec.takesValue && name == spec.name && name != "config");
    if (!known) {
      error = where + (name.empty() ? "wants NAME = VALUE" : "unknown option '" + name + "'");
      return false;
    }
    if (!applyOption(name, trim(line.substr(equals + 1)), options, accessLog, error)) {
      error = where + error;
      return false;
    }
  }
  return true;
}

// The access log: each line goes out in one write to a file opened for appending, so lines
// from many threads, and from other processes on the same file, never interleave.
class AccessLog {
public:
  explicit AccessLog(std::string path) : path_(std::move(path)) {}
  ~AccessLog() {
    // Descriptors up to 2 are the standard streams, which are not this class's to close.
    if (fd_ > 2)
      close(fd_);
  }
  // Called at start and again on SIGHUP. The new file is opened before the old one is given up, so
  // a failure leaves the log going where it went. Without a path there is nothing to reopen and
  // standard error stays in use.
  bool open(std::string &error) {
    if (path_.empty())
      return true;
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) {
      error = "cannot open the access log " + path_ + ": " + std::strerror(errno);
      return false;
    }
    // The swap waits for a write in progress, so no thread writes to a descriptor that has just
    // been closed.
    std::lock_guard lock(mutex_);
    if (fd_ > 2)
      close(fd_);
    fd_ = fd;
    return true;
  }
  void write(const std::string &line) {
    std::lock_guard lock(mutex_);
    // Standard error is shared with the program's other messages, hence the prefix there; a log
    // file gets the bare line.
    std::string whole = (fd_ == 2 ? "tavrin-service: " : "") + line + "\n";
    ssize_t ignored = ::write(fd_, whole.data(), whole.size());
    (void)ignored;
  }

private:
  std::string path_;
  int fd_ = 2;
  // Guards fd_; path_ does not change after construction.
  std::mutex mutex_;
};

} // namespace

int main(int argc, char **argv) {
  tv::CommandLine line;
  std::string error;
  if (!tv::parseCommandLine(argc, argv, kSpecs, line, error))
    return tv::usageError("tavrin-service", error);
  // Used below as a number as well: the count of words allowed and the index of the first one too
  // many. "migrate now" has 2 words, more than 1, and words[1] is "now".
  bool migrating = !line.words.empty() && line.words.front() == "migrate";
  if (line.words.size() > size_t(migrating))
    return tv::usageError("tavrin-service", "unexpected argument '" + line.words[migrating] + "'");
  ServiceOptions options;
  std::string accessLog;
  // The file first, whichever place --config has among the options, so that the command line wins.
  for (const tv::ParsedOption &option : line.options)
    if (option.name == "--config" && !readConfig(option.value, options, accessLog, error))
      return tv::usageError("tavrin-service", error);
  // The second pass overwrites what the file set. --help and --version act only when reached, so a
  // bad configuration file or an earlier bad option is reported instead of them.
  for (const tv::ParsedOption &option : line.options) {
    if (option.name == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (option.name == "--version") {
      tv::printVersion("tavrin-service");
      return 0;
    } else if (option.name != "--config" &&
               !applyOption(option.name.substr(2), option.value, options, accessLog, error)) {
      return tv::usageError("tavrin-service", error);
    }
  }
  // A variable that is set but empty counts as unset.
  if (const char *key = std::getenv("TAVRIN_SERVICE_KEY"); key && *key)
    options.key = key;

  // Migrating ends here, before the access log is opened or any signal is blocked.
  if (migrating) {
    std::string report;
    bool done = GameService::migrate(options, report);
    (done ? std::cout : std::cerr) << "tavrin-service: " << report << '\n';
    return done ? 0 : 1;
  }
  // SQLite's file is the service's own; a PostgreSQL schema is the operator's to migrate.
  options.migrate = options.database.empty();

  // Declared before the service, so it is destroyed after it; the callback below holds a reference
  // to it.
  AccessLog log(accessLog);
  if (!log.open(error)) {
    std::cerr << "tavrin-service: " << error << '\n';
    return 1;
  }
  options.log = [&log](const std::string &text) { log.write(text); };

  // The signals are taken by sigwait below, not by whichever thread they would hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Has to come before the service starts: new threads inherit the mask, and a thread with these
  // signals unblocked could take one and end the process by its default action.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  GameService service(options);
  if (!service.start(error)) {
    std::cerr << "tavrin-service: " << error << '\n';
    return 1;
  }
  // The port is asked of the service, since options.port may be 0 for any free one. std::endl
  // flushes, so a program reading the output through a pipe learns the port at once.
  std::cout << "tavrin-service: listening on http://" << options.host << ":" << service.port() << "/ ("
            << service.databaseName() << ")" << std::endl;
  // SIGHUP reopens the log and waits again; SIGINT, SIGTERM or a failing sigwait ends the loop.
  for (int signal = 0; sigwait(&signals, &signal) == 0 && signal == SIGHUP;)
    if (!log.open(error))
      std::cerr << "tavrin-service: " << error << "; the old log goes on\n";
  std::cerr << "tavrin-service: stopping\n";
  // The signals are still blocked here, so a second SIGTERM stays pending and does not cut the
  // stop short.
  service.stop();
  return 0;
}
