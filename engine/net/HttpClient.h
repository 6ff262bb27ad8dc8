#pragma once

#include "engine/net/HttpBackend.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tv {

// Asynchronous HTTP GET. Transfers run in a back end (libcurl on a worker thread of its
// own unless the host installs another); finished responses wait in a queue until the main
// thread calls dispatchResponses(), which runs their handlers. Every member is for the main
// thread only.
class HttpClient {
public:
  static HttpClient &shared();

  HttpClient(const HttpClient &) = delete;
  HttpClient &operator=(const HttpClient &) = delete;
  ~HttpClient();

  void send(HttpRequest request);

  // Runs the handler of every response finished so far.
  void dispatchResponses();

  // Blocks until every request sent has its response queued, except those sent longer ago
  // than their cap (the connect time-out when they were sent, else the transfer limit) in
  // real time. On the virtual clock the director calls it before each frame, so that a
  // reply is handled on the next frame as if the service were instant.
  void waitForReplies();

  // Stops the back end's transfers and waits for them. Requests in flight and responses not
  // yet dispatched are dropped without calling their handlers: their owners may be gone. A
  // later send starts again.
  void shutdown();

  // Sends through `backend` from now on (the requests in flight are dropped as by shutdown);
  // null goes back to libcurl. The back end is made with the delivery it must call.
  using BackendMaker = std::function<std::unique_ptr<HttpBackend>(HttpBackend::Deliver deliver)>;
  void setBackend(const BackendMaker &make);

  // Runs `prepare` once, just before the next request is sent: a host starts what the
  // requests talk to (a service of its own) only when one is first needed.
  void beforeFirstRequest(std::function<void()> prepare) { prepare_ = std::move(prepare); }

  // True while a request sent has no response queued yet.
  bool hasRequestsInFlight();

  // In seconds, taken by each request when it is sent; 0 means no limit of our own.
  void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }
  double connectTimeout() const { return connectTimeout_; }
  // Limit on the whole transfer, connection included.
  void setReadTimeout(double seconds) { readTimeout_ = seconds; }
  double readTimeout() const { return readTimeout_; }

private:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct InFlight {
    uint64_t id;
    TimePoint waitUntil; // waitForReplies stops waiting for it from then on
  };

  HttpClient() = default;
  void deliver(HttpResponse response, uint64_t id);

  double connectTimeout_ = 10;
  double readTimeout_ = 30;
  std::unique_ptr<HttpBackend> backend_; // libcurl's, made by the first send, unless set
  std::function<void()> prepare_;

  std::mutex mutex_; // guards finished_ and inFlight_
  std::condition_variable delivered_;
  std::vector<HttpResponse> finished_;
  std::vector<InFlight> inFlight_;
  uint64_t nextId_ = 0;
};

} // namespace tv
