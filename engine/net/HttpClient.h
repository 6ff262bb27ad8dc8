#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {

// Asynchronous HTTP GET. Transfers run on one worker thread (libcurl, started by
// the first send); finished responses wait in a queue until the main thread calls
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
  struct Job {
    HttpRequest request;
    long connectTimeoutMs;
    long readTimeoutMs;
  };
  struct Transfer;

  HttpClient() = default;
  void run();
  void start(Job job);
  void finish(CURL *easy, CURLcode result);
  void deliver(HttpResponse response);

  double connectTimeout_ = 10;
  double readTimeout_ = 30;
  bool curlReady_ = false;

  std::mutex mutex_; // guards pending_, finished_ and stopping_
  std::vector<Job> pending_;
  std::vector<HttpResponse> finished_;
  bool stopping_ = false;

  std::thread worker_;
  // The worker drives both while it runs; the main thread only creates, wakes and frees them.
  CURLM *multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> active_;
};

} // namespace tv
