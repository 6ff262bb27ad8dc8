// The service's request payload decoder; what it accepts must encode back to itself.
#include "fuzz/FuzzInput.h"
#include "protocol/PayloadCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::inputDir(); // the quiet log
  const int expiry = 0;
  std::string text;
  if (decodePayload(fuzz::text(data, size), "fuzz-key", expiry, text) != PayloadError::None)
    return 0;
  std::optional<std::string> again = encodePayload(text, "fuzz-key", expiry);
  std::string back;
  if (!again || decodePayload(*again, "fuzz-key", expiry, back) != PayloadError::None || back != text)
    std::abort();
  return 0;
}
