/*
 * Turns request text into an encrypted, escaped string and back. Encoding puts an expiry field and
 * an integrity field before the text, encrypts the whole, then applies Base64 and escaping behind
 * a key check. Decoding undoes those steps in reverse and tests the result at each stage, so the
 * first failure decides the error. Both directions derive their keys from the same key text and
 * check prefix and keep no state between calls.
 */
#include "protocol/PayloadCodec.h"

#include "protocol/Base64.h"
#include "protocol/MD5.h"

#include <array>
#include <cstdio>

namespace {

constexpr size_t kExpiryDigits = 10;
constexpr size_t kIntegrityLength = 16;
constexpr size_t kCheckLength = 4;

struct Keys {
  std::string cipher;    // 64 characters
  std::string integrity; // key B
};

// The two 16-character halves of the key's hex digest give key A and key B. The cipher key is key
// A followed by a digest of key A and the check, 32 + 32 = 64 characters; key B does not depend on
// the check.
Keys keysFor(std::string_view key, std::string_view check) {
  std::string k = md5Hex(key.empty() ? std::string_view(kFallbackKey) : key);
  std::string keyA = md5Hex(k.substr(0, 16));
  std::string keyB = md5Hex(k.substr(16, 16));
  return {keyA + md5Hex(keyA + std::string(check)), keyB};
}

// The last four of 32 hex digits; the input is constant, so every payload carries the same prefix.
std::string expectedCheck() {
  return md5Hex(std::to_string(kPayloadTime)).substr(32 - kCheckLength);
}

// The stream is its own inverse.
std::string crypt(std::string_view bytes, const std::string &cipherKey) {
  std::array<uint8_t, 256> box;
  for (int i = 0; i < 256; ++i)
    box[i] = uint8_t(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    // The 64-character key repeats: i = 64 takes character 0 again. An empty key would divide by
    // zero here.
    j = (j + box[i] + uint8_t(cipherKey[i % cipherKey.size()])) % 256;
    std::swap(box[i], box[j]);
  }
  std::string out(bytes.size(), '\0');
  for (size_t n = 0, a = 0, j = 0; n < bytes.size(); ++n) {
    a = (a + 1) % 256;
    j = (j + box[a]) % 256;
    std::swap(box[a], box[j]);
    out[n] = char(uint8_t(bytes[n]) ^ box[(box[a] + box[j]) % 256]);
  }
  return out;
}

std::string integrityOf(std::string_view text, const std::string &keyB) {
  return md5Hex(std::string(text) + keyB).substr(0, kIntegrityLength);
}

// "%3D", "%2F" and "%2B" back to their characters; nullopt on any other "%".
std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // At the end of the text substr returns fewer than two characters, so a cut-off "%3" matches
    // nothing and is refused, as is lower-case "%3d".
    std::string_view code = text.substr(i + 1, 2);
    if (code == "3D")
      out += '=';
    else if (code == "2F")
      out += '/';
    else if (code == "2B")
      out += '+';
    else
      return std::nullopt;
    i += 2;
  }
  return out;
}

// Ten digits, zero-padded: an expiry of 3600 gives 3600 + 418302 = "0000421902", while 0 gives ten
// zeros without adding the time.
std::string expiryField(int expiry) {
  char field[16];
  if (expiry != 0)
    std::snprintf(field, sizeof field, "%010d", expiry + kPayloadTime);
  else
    std::snprintf(field, sizeof field, "0000000000");
  return field;
}

} // namespace

std::optional<std::string> encodePayload(std::string_view text, std::string_view key, int expiry) {
  if (text.size() > kMaxPayloadText)
    return std::nullopt;
  std::string check = expectedCheck();
  Keys keys = keysFor(key, check);
  // decodePayload cuts by position, so the order and widths (10, then 16, then the text) must
  // match on both sides.
  std::string s = expiryField(expiry) + integrityOf(text, keys.integrity) + std::string(text);
  std::string b = base64Encode(crypt(s, keys.cipher));
  std::string escaped;
  for (char c : b) {
    if (c == '=')
      escaped += "%3D";
    else if (c == '/')
      escaped += "%2F";
    else if (c == '+')
      escaped += "%2B";
    else
      escaped += c;
  }
  return check + escaped;
}

const char *payloadErrorText(PayloadError error) {
  switch (error) {
  case PayloadError::None:
    return "ok";
  case PayloadError::Malformed:
    return "the payload is not an encoded request";
  case PayloadError::TooLong:
    return "the payload is too long";
  case PayloadError::KeyCheck:
    return "the payload's key check does not hold";
  case PayloadError::Expired:
    return "the payload's expiry field does not hold";
  case PayloadError::Integrity:
    return "the payload's integrity check does not hold";
  }
  return "unknown";
}

PayloadError decodePayload(std::string_view data, std::string_view key, int expiry, std::string &text) {
  // 10 + 16 = 26, so the length limit below is 4 + 4 × (26 + 721) = 2992 characters.
  constexpr size_t kHeader = kExpiryDigits + kIntegrityLength;
  // Each byte of the cipher text takes at most four escaped characters (4/3 Base64, 3 per escape).
  if (data.size() > kCheckLength + 4 * (kHeader + kMaxPayloadText))
    return PayloadError::TooLong;
  if (data.size() < kCheckLength)
    return PayloadError::Malformed;
  std::string_view check = data.substr(0, kCheckLength);
  if (check != expectedCheck())
    return PayloadError::KeyCheck;
  std::optional<std::string> b = unescape(data.substr(kCheckLength));
  std::optional<std::string> bytes = b ? base64Decode(*b) : std::nullopt;
  if (!bytes || bytes->size() < kHeader)
    return PayloadError::Malformed;
  // The exact limit: the earlier one allows for every character being escaped, so a longer text
  // with few escapes gets past it.
  if (bytes->size() > kHeader + kMaxPayloadText)
    return PayloadError::TooLong;
  Keys keys = keysFor(key, check);
  std::string s = crypt(*bytes, keys.cipher);
  std::string_view expiryText = std::string_view(s).substr(0, kExpiryDigits);
  std::string_view body = std::string_view(s).substr(kHeader);
  // The integrity check comes first: with another key everything is noise, and that is what
  // the caller should hear.
  if (s.compare(kExpiryDigits, kIntegrityLength, integrityOf(body, keys.integrity)) != 0)
    return PayloadError::Integrity;
  if (expiryText != expiryField(expiry))
    return PayloadError::Expired;
  // `body` points into the local `s`, so it is copied out here; on every earlier return the
  // caller's `text` is untouched.
  text = body;
  return PayloadError::None;
}
