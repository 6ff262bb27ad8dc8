#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <cstdint>
#include <functional>

namespace tv {

// The network input and output behind HttpClient: libcurl on a worker on the desktop, the
// app's own HTTP stack on a phone. It takes each request on the main thread and hands the
// response back, from any thread, through the client's delivery.
class HttpBackend {
public:
  struct Job {
    HttpRequest request;
    long connectTimeoutMs; // 0: no limit of our own
    long readTimeoutMs;    // the whole transfer, connection included; 0: no limit
    uint64_t id;
  };
  // Queues the response of the job `id` for the main thread; callable from any thread.
  using Deliver = std::function<void(HttpResponse response, uint64_t id)>;

  virtual ~HttpBackend() = default;
  // On the main thread. A request that cannot be sent is delivered at once as no reply.
  virtual void start(Job job) = 0;
  // On the main thread: stops every transfer and waits for them; nothing is delivered after.
  virtual void stop() = 0;
};

} // namespace tv
