#pragma once

#include "engine/net/HttpBackend.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {

// The desktop's HTTP: libcurl, loaded and started by the first request, drives every transfer
// at once on one worker thread of its own.
class CurlHttp final : public HttpBackend {
public:
  explicit CurlHttp(Deliver deliver) : deliver_(std::move(deliver)) {}
  ~CurlHttp() override;

  void start(Job job) override;
  void stop() override;

private:
  struct Transfer;
  struct Curl; // libcurl's functions

  void run();
  void begin(Job job);
  void finish(CURL *easy, CURLcode result);

  Deliver deliver_;
  bool curlReady_ = false;
  const Curl *curl_ = nullptr;

  std::mutex mutex_; // guards pending_ and stopping_
  std::vector<Job> pending_;
  bool stopping_ = false;

  std::thread worker_;
  // The worker drives both while it runs; the main thread only creates, wakes and frees them.
  CURLM *multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> active_;
};

} // namespace tv
