/*
 * Runs HTTP replies a test can steer, a port that accepts and stays mute, and a search for a free
 * port, all bound to loopback with the kernel choosing the port. The steerable server handles
 * requests on other threads than the test's, so the recorded targets and the reply settings are
 * shared under one mutex. Its constructor binds, starts the thread and waits until the server
 * runs, so base() is usable at once.
 */
#include "tests/support/LoopbackService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace tv::test {

LoopbackService::LoopbackService() {
  server_.Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
    std::lock_guard lock(mutex_);
    targets_.push_back(request.target);
    response.status = status_;
    if (endless_) {
      response.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink &sink) {
        static const std::string chunk = "[" + std::string(64 * 1024, '1') + ",";
        return sink.write(chunk.data(), chunk.size()); // until the client hangs up
      });
      return;
    }
    response.set_content(body_, "application/json");
  });
  // One request a connection, so that stopping never waits on a client's idle connection.
  server_.set_keep_alive_max_count(1);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0)
    std::abort();
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackService::~LoopbackService() {
  stop();
}

void LoopbackService::stop() {
  server_.stop();
  // stop() may be called by the test and again by the destructor; the second time there is no
  // thread left to join.
  if (thread_.joinable())
    thread_.join();
}

std::string LoopbackService::base() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void LoopbackService::answer(int status, const std::string &body) {
  std::lock_guard lock(mutex_);
  status_ = status;
  body_ = body;
}

void LoopbackService::answerEndlessly() {
  std::lock_guard lock(mutex_);
  // Nothing clears the flag: a later answer() still sets the status, but the body stays endless.
  endless_ = true;
}

std::vector<std::string> LoopbackService::targets() {
  std::lock_guard lock(mutex_);
  return targets_;
}

SilentService::SilentService() {
  // Listening is enough: the kernel completes the connections, nobody reads or answers.
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port lets bind choose a free one, which getsockname then writes back into address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
      ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
    std::abort();
  port_ = ntohs(address.sin_port);
}

SilentService::~SilentService() {
  ::close(socket_);
}

std::string SilentService::base() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

int freeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0
                 ? ntohs(address.sin_port)
                 : 0;
  ::close(fd);
  // The socket is closed by now, so another process can take the port before the caller's does; 0
  // means none was found.
  return port;
}

} // namespace tv::test
