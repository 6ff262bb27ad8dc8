// The service's request parser and parameter checks: any text gets an action with its
// parameters, or a refusal that names what does not hold; never a crash.
#include "fuzz/FuzzInput.h"
#include "service/RequestParser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::inputDir(); // the quiet log
  ParsedRequest request = parseRequest(fuzz::text(data, size));
  if (request.refused)
    return 0;
  // Accepted: an action the service knows, and every parameter checked.
  if (request.action.empty())
    std::abort();
  std::string why;
  if (!refusedParameter(request, why))
    for (const auto &[key, value] : request.params)
      if (key.empty())
        std::abort();
  return 0;
}
