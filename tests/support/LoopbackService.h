#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv::test {

// An HTTP server on loopback, on a port of its own, that records the target of every GET
// and answers each with the status and body set last. Stopped by the destructor.
class LoopbackService {
public:
  LoopbackService();
  ~LoopbackService();
  LoopbackService(const LoopbackService &) = delete;
  LoopbackService &operator=(const LoopbackService &) = delete;

  // "http://127.0.0.1:PORT/"
  std::string base() const;
  void answer(int status, const std::string &body);
  // From now on every reply is an endless body, sent as fast as the client takes it.
  void answerEndlessly();
  std::vector<std::string> targets();
  // From now on nothing answers on the port.
  void stop();

private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> targets_;
  int status_ = 200;
  std::string body_ = "{}";
  bool endless_ = false;
};

// A loopback port that takes connections and never answers: a service gone silent.
class SilentService {
public:
  SilentService();
  ~SilentService();
  SilentService(const SilentService &) = delete;
  SilentService &operator=(const SilentService &) = delete;

  std::string base() const;

private:
  int socket_ = -1;
  int port_ = 0;
};

// A loopback port free at the moment of asking, for a server started by another program.
int freeLoopbackPort();

} // namespace tv::test
