#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tv {

struct HttpResponse;

// The most a reply may hold unless its request says otherwise: far above anything the game
// service sends, far below what would hurt a phone.
constexpr std::size_t kMaxReplyBytes = 1 << 20;

// One GET request. A plain value: the client copies it to its worker and hands
// it back inside the response, so no reference count crosses threads.
struct HttpRequest {
  std::string url;
  std::string tag;
  // Called on the main thread, from HttpClient::dispatchResponses(). May be empty.
  std::function<void(const HttpResponse &response)> onResponse;
  void *userData = nullptr;
  // A longer reply is stopped as it passes this and handed over as no reply, by every
  // back end (through appendReplyBytes).
  std::size_t maxReplyBytes = kMaxReplyBytes;
};

} // namespace tv
