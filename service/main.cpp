// tavrin-service: the reference game service, for one player's machine or many players.
#include "service/GameService.h"

#include "engine/base/CommandLine.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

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
    "  -h, --help          this text\n"
    "  -V, --version       the program's version\n"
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
  static const std::vector<tv::OptionSpec> kSpecs = {{"help", false, 'h'}, {"version", false, 'V'},
                                                     {"listen", true},     {"data-dir", true},
                                                     {"db", true},         {"workers", true}};
  tv::CommandLine line;
  std::string error;
  if (!tv::parseCommandLine(argc, argv, kSpecs, line, error))
    return tv::usageError("tavrin-service", error);
  if (!line.words.empty())
    return tv::usageError("tavrin-service", "unexpected argument '" + line.words.front() + "'");
  ServiceOptions options;
  for (const tv::ParsedOption &option : line.options) {
    const std::string &arg = option.name;
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      tv::printVersion("tavrin-service");
      return 0;
    } else if (arg == "--listen") {
      if (!parseListen(option.value, options))
        return tv::usageError("tavrin-service", "--listen wants ADDR:PORT, not '" + option.value + "'");
    } else if (arg == "--data-dir") {
      options.dataDir = option.value;
    } else if (arg == "--db") {
      options.database = option.value;
    } else if (arg == "--workers") {
      char *end = nullptr;
      long workers = std::strtol(option.value.c_str(), &end, 10);
      if (option.value.empty() || *end || workers < 1 || workers > 256)
        return tv::usageError("tavrin-service", "--workers wants 1 to 256, not '" + option.value + "'");
      options.limits.workers = int(workers);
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
