/*
 * Caps a reply's size as its bytes arrive.
 */
#include "engine/net/HttpResponse.h"

#include <algorithm>

namespace tv {

std::string replyTooLongError(const HttpRequest &request) {
  return "the reply was longer than " + std::to_string(request.maxReplyBytes) + " bytes";
}

bool appendReplyBytes(HttpResponse &response, const char *bytes, std::size_t count) {
  // Subtracting from the limit, floored at zero, cannot wrap as a sum could: limit 10 with 8 held
  // admits 2, not 3.
  if (count > response.request.maxReplyBytes - std::min(response.data.size(), response.request.maxReplyBytes))
    return false;
  response.data.insert(response.data.end(), bytes, bytes + count);
  return true;
}

} // namespace tv
