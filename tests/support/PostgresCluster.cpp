/*
 * Starts a private PostgreSQL server from installed binaries and leaves either a URL or a text
 * saying what went wrong. The constructor finds the binaries, makes the directory, runs initdb and
 * starts the server, and returns at the first step that fails. What dir_ and started_ hold by then
 * tells the destructor what to undo.
 */
#include "tests/support/PostgresCluster.h"

#include "tests/support/RunProgram.h"

#include <cstdlib>
#include <filesystem>
#include <glob.h>
#include <unistd.h>

namespace tv::test {

namespace {
constexpr uid_t kNobody = 65534;
}

std::string PostgresCluster::binaries() {
  glob_t found{};
  std::string best;
  if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0)
    for (size_t i = 0; i < found.gl_pathc; ++i) {
      std::string bin = std::filesystem::path(found.gl_pathv[i]).parent_path().string();
      // The newest version: "15" before "9" would be wrong as text, so compare as numbers.
      auto version = [](const std::string &path) {
        return std::atoi(std::filesystem::path(path).parent_path().filename().c_str());
      };
      if (best.empty() || version(bin) > version(best))
        best = bin;
    }
  globfree(&found);
  return best;
}

PostgresCluster::PostgresCluster() : bin_(binaries()) {
  if (bin_.empty()) {
    problem_ = "no PostgreSQL server binaries under /usr/lib/postgresql/*/bin (install Debian's postgresql)";
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    problem_ = "cannot make a temp directory";
    return;
  }
  dir_ = pattern;
  // mkdtemp opens the directory to its owner alone, so as root it must change hands before initdb
  // runs as nobody.
  if (geteuid() == 0 && chown(dir_.c_str(), kNobody, kNobody) != 0) {
    problem_ = "cannot hand the cluster directory to nobody";
    return;
  }
  std::string out = run("initdb -D " + dir_ + "/data -U tavrin -A trust -E UTF8 --no-sync");
  // run() gives back only the text, so success is judged by a file that initdb leaves behind.
  if (!std::filesystem::exists(dir_ + "/data/PG_VERSION")) {
    problem_ = "initdb failed: " + out;
    return;
  }
  // The socket goes into dir_ and the empty listen_addresses turns TCP off, so clusters running
  // side by side can share the port number.
  out = run("pg_ctl -D " + dir_ + "/data -l " + dir_ + "/log -w -t 30 -o \"-k " + dir_ +
            " -c listen_addresses='' -F\" start");
  // Set before the check: a server may be running even if its socket is not found, and it has to
  // stop before the directory goes.
  started_ = true;
  if (!std::filesystem::exists(dir_ + "/.s.PGSQL.5432")) {
    problem_ = "the server did not start: " + out;
    return;
  }
  url_ = "postgresql://tavrin@/postgres?host=" + dir_;
}

PostgresCluster::~PostgresCluster() {
  if (started_)
    run("pg_ctl -D " + dir_ + "/data -m immediate -w stop");
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

std::string PostgresCluster::run(const std::string &command) const {
  return runProgram((geteuid() == 0 ? "runuser -u nobody -- " : "") + bin_ + "/" + command).output;
}

} // namespace tv::test
