#pragma once

#include "engine/net/HttpRequest.h"

#include <string>
#include <vector>

namespace tv {

// What came back for one request.
struct HttpResponse {
  HttpRequest request;
  // A reply came, whatever its status. False for a refused connection, a
  // time-out or any other transport failure; then `errorBuffer` says why.
  bool succeed = false;
  long responseCode = 0; // 0 when no reply came
  std::vector<char> data;
  std::string errorBuffer;

  bool isSuccessStatus() const { return succeed && responseCode >= 200 && responseCode <= 299; }
};

// What a back end says when a reply passes its request's limit.
std::string replyTooLongError(const HttpRequest &request);

// Appends the next bytes of a reply as they arrive; false, appending nothing, when they
// would take it past `request.maxReplyBytes`: the back end then stops the transfer and
// delivers no reply (succeed false, no data, replyTooLongError).
bool appendReplyBytes(HttpResponse &response, const char *bytes, std::size_t count);

} // namespace tv
