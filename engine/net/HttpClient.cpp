/*
 * Follows each request from send() to its handler. send() records an id in inFlight_ and passes
 * the job to the back end; deliver(), on whichever thread, moves the response to finished_;
 * dispatchResponses() then runs the handlers on the caller's thread.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/CurlHttp.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tv {

namespace {

// A positive time never rounds to 0, which would mean no limit: 0.0004 s gives 1 ms, 2.5 s gives
// 2500.
long milliseconds(double seconds) {
  return seconds > 0 ? std::max(1L, std::lround(seconds * 1000)) : 0;
}

} // namespace

HttpClient &HttpClient::shared() {
  static HttpClient client;
  return client;
}

HttpClient::~HttpClient() {
  shutdown();
}

void HttpClient::setBackend(const BackendMaker &make) {
  shutdown();
  auto deliver = [this](HttpResponse response, uint64_t id) { this->deliver(std::move(response), id); };
  backend_ = make ? make(deliver) : nullptr;
}

void HttpClient::send(HttpRequest request) {
  // Emptied before the call, so it runs once even if it sends a request itself.
  if (prepare_)
    std::exchange(prepare_, nullptr)();
  if (!backend_)
    setBackend([](HttpBackend::Deliver deliver) { return std::make_unique<CurlHttp>(std::move(deliver)); });
  HttpBackend::Job job{std::move(request), milliseconds(connectTimeout_), milliseconds(readTimeout_),
                       ++nextId_};
  double cap = connectTimeout_ > 0 ? connectTimeout_ : readTimeout_;
  {
    // Recorded before start(), which may deliver at once: deliver() drops an id it cannot find.
    // The lock ends first, as deliver() takes it too.
    std::lock_guard lock(mutex_);
    inFlight_.push_back({job.id, std::chrono::steady_clock::now() +
                                     std::chrono::microseconds(std::llround(std::max(cap, 0.0) * 1e6))});
  }
  backend_->start(std::move(job));
}

void HttpClient::waitForReplies() {
  std::unique_lock lock(mutex_);
  // Every headless frame asks; most have no request out, and need no clock.
  while (!inFlight_.empty()) {
    // With deadlines 2 s and 5 s away this sleeps up to 5 s; each delivery wakes it to look again
    // at what is left.
    TimePoint now = std::chrono::steady_clock::now(), latest = now;
    for (const InFlight &request : inFlight_)
      latest = std::max(latest, request.waitUntil);
    if (latest == now)
      return;
    delivered_.wait_until(lock, latest);
  }
}

bool HttpClient::hasRequestsInFlight() {
  std::lock_guard lock(mutex_);
  return !inFlight_.empty() || !finished_.empty();
}

void HttpClient::dispatchResponses() {
  std::vector<HttpResponse> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  // Without the lock, so a handler may send again.
  for (const HttpResponse &response : ready)
    if (response.request.onResponse)
      response.request.onResponse(response);
}

// The back end stops before the lock is taken, since its worker may be waiting for mutex_ in
// deliver().
void HttpClient::shutdown() {
  if (backend_)
    backend_->stop();
  // Handlers are destroyed here, on the main thread, like everything they may hold.
  std::vector<HttpResponse> dropped;
  // Declared after `dropped`, so it is released before the handlers are destroyed.
  std::lock_guard lock(mutex_);
  dropped.swap(finished_);
  inFlight_.clear();
}

void HttpClient::deliver(HttpResponse response, uint64_t id) {
  std::lock_guard lock(mutex_);
  // A response for a request shutdown dropped is dropped too.
  auto found = std::find_if(inFlight_.begin(), inFlight_.end(),
                            [id](const InFlight &request) { return request.id == id; });
  if (found == inFlight_.end())
    return;
  inFlight_.erase(found);
  finished_.push_back(std::move(response));
  delivered_.notify_all();
}

} // namespace tv
