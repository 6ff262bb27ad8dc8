// tavrin-service: the reference game service, for one player's machine or many players.
#include "service/GameService.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

const char kUsage[] =
    "Usage: tavrin-service [options]\n"
    "Serves Tavrin's networked mode: GET /gameservice/index.php?data=... and /gameservice/now.php.\n"
    "\n"
    "  --listen ADDR:PORT  where to listen (default 127.0.0.1:0, any free port; the port is printed)\n"
    "  --data-dir DIR      where the SQLite database lives (default: the current directory)\n"
    "  --db URL            use PostgreSQL instead, e.g. postgresql://tavrin@db.example/tavrin\n"
    "                      (the tables are created on first start)\n"
    "  --workers N         requests handled at once (default 8)\n"
    "  --help              this text\n"
    "\n"
    "The request key is the game's unless TAVRIN_SERVICE_KEY says otherwise.\n";

bool parseListen(std::string_view text, ServiceOptions &options) {
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0)
    return false;
  std::string port(text.substr(colon + 1));
  char *end = nullptr;
  long number = std::strtol(port.c_str(), &end, 10);
  if (port.empty() || *end != '\0' || number < 0 || number > 65535)
    return false;
  options.host = std::string(text.substr(0, colon));
  options.port = int(number);
  return true;
}

} // namespace

int main(int argc, char **argv) {
  ServiceOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--listen" && hasValue) {
      if (!parseListen(argv[++i], options)) {
        std::cerr << "tavrin-service: --listen wants ADDR:PORT, not '" << argv[i] << "'\n";
        return 2;
      }
    } else if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--db" && hasValue) {
      options.database = argv[++i];
    } else if (arg == "--workers" && hasValue) {
      options.limits.workers = std::atoi(argv[++i]);
      if (options.limits.workers < 1 || options.limits.workers > 256) {
        std::cerr << "tavrin-service: --workers wants 1 to 256\n";
        return 2;
      }
    } else {
      std::cerr << "tavrin-service: "
                << (hasValue || !arg.starts_with("--") ? "unknown option '" : "no value for '") << arg
                << "'\nRun 'tavrin-service --help' for the options.\n";
      return 2;
    }
  }
  if (const char *key = std::getenv("TAVRIN_SERVICE_KEY"); key && *key)
    options.key = key;
  options.log = [](const std::string &line) { std::cerr << "tavrin-service: " << line << '\n'; };

  // The signals are taken by sigwait below, not by whichever thread they would hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  GameService service(options);
  std::string error;
  if (!service.start(error)) {
    std::cerr << "tavrin-service: " << error << '\n';
    return 1;
  }
  std::cout << "tavrin-service: listening on http://" << options.host << ":" << service.port() << "/ ("
            << service.databaseName() << ")" << std::endl;
  int signal = 0;
  sigwait(&signals, &signal);
  std::cerr << "tavrin-service: stopping\n";
  service.stop();
  return 0;
}
