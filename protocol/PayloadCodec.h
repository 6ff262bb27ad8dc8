#pragma once

#include <optional>
#include <string>
#include <string_view>

// The request payload cipher shared by the game (which encodes) and the game service
// (which decodes): an MD5-keyed RC4-style stream over expiry field + integrity field +
// text, Base64, percent-escaped, behind a four-character key check.

// The fixed time value that stands where a clock reading would be; both sides know it.
constexpr int kPayloadTime = 418302;
// Used when the key text is empty.
constexpr const char *kFallbackKey = "backup_word";
// The longest plain text that is encoded; the game builds nothing near it.
constexpr size_t kMaxPayloadText = 721;

// nullopt (and nothing sent) when `text` is longer than kMaxPayloadText.
std::optional<std::string> encodePayload(std::string_view text, std::string_view key, int expiry);

enum class PayloadError {
  None,
  Malformed, // not the shape of an encoded payload (length, escaping, Base64)
  TooLong,   // more than kMaxPayloadText bytes of text
  KeyCheck,  // the four-character prefix is not ours
  Expired,   // the expiry field is not the one the expected expiry gives
  Integrity, // the integrity field does not match the text: changed, or another key
};
const char *payloadErrorText(PayloadError error);

// The reverse of encodePayload; fills `text` only when the payload holds. With the clock
// fixed, the expiry field of a live payload is exactly the one `expiry` gives, so the field
// is checked against it.
PayloadError decodePayload(std::string_view data, std::string_view key, int expiry, std::string &text);
