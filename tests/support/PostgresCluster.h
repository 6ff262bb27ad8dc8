#pragma once

#include <string>

namespace tv::test {

// A throwaway PostgreSQL cluster in a temp directory, reachable only through a Unix socket
// there, stopped and removed by the destructor. Made with the server binaries of Debian's
// postgresql package (/usr/lib/postgresql/*/bin); as root it runs as "nobody", since the
// server refuses to run as root.
class PostgresCluster {
public:
  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster &) = delete;
  PostgresCluster &operator=(const PostgresCluster &) = delete;

  // Empty when the binaries are missing (then `problem` says so) or the cluster did not start.
  const std::string &url() const { return url_; }
  const std::string &problem() const { return problem_; }

  // The directory of initdb and pg_ctl, or empty.
  static std::string binaries();

private:
  std::string run(const std::string &command) const;

  std::string dir_;
  std::string bin_;
  std::string url_;
  std::string problem_;
  bool started_ = false;
};

} // namespace tv::test
