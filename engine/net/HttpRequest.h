#pragma once

#include <functional>
#include <string>

namespace tv {

struct HttpResponse;

// One GET request. A plain value: the client copies it to its worker and hands
// it back inside the response, so no reference count crosses threads.
struct HttpRequest {
  std::string url;
  std::string tag;
  // Called on the main thread, from HttpClient::dispatchResponses(). May be empty.
  std::function<void(const HttpResponse &response)> onResponse;
  void *userData = nullptr;
};

} // namespace tv
