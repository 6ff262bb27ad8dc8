#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {

// Asynchronous HTTP GET. Transfers run on one worker thread (libcurl, loaded and
// started by the first send); finished responses wait in a queue until the main thread calls
// dispatchResponses(), which runs their handlers. Every member is for the main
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

  // Stops the worker and waits for it. Requests in flight and responses not yet
  // dispatched are dropped without calling their handlers: their owners may be
  // gone. A later send starts a new worker.
  void shutdown();

  // In seconds, taken by each request when it is sent; 0 means no limit of our own.
  void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }
  double connectTimeout() const { return connectTimeout_; }
  // Limit on the whole transfer, connection included.
  void setReadTimeout(double seconds) { readTimeout_ = seconds; }
  double readTimeout() const { return readTimeout_; }

private:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct Job {
    HttpRequest request;
    long connectTimeoutMs;
    long readTimeoutMs;
    uint64_t id;
  };
  struct InFlight {
    uint64_t id;
    TimePoint waitUntil; // waitForReplies stops waiting for it from then on
  };
  struct Transfer;
  struct Curl; // libcurl's functions, loaded by the first send

  HttpClient() = default;
  void run();
  void start(Job job);
  void finish(CURL *easy, CURLcode result);
  void deliver(HttpResponse response, uint64_t id);

  double connectTimeout_ = 10;
  double readTimeout_ = 30;
  bool curlReady_ = false;
  const Curl *curl_ = nullptr;

  std::mutex mutex_; // guards pending_, finished_, inFlight_ and stopping_
  std::condition_variable delivered_;
  std::vector<Job> pending_;
  std::vector<HttpResponse> finished_;
  std::vector<InFlight> inFlight_;
  bool stopping_ = false;
  uint64_t nextId_ = 0;

  std::thread worker_;
  // The worker drives both while it runs; the main thread only creates, wakes and frees them.
  CURLM *multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> active_;
};

} // namespace tv
