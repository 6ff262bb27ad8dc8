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

} // namespace tv
