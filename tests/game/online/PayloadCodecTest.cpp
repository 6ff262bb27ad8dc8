/*
 * Pins the payload format from both sides, after testing the Base64 layer it rests on. A payload
 * is a four-character check followed by escaped Base64 of encrypted bytes, which hold ten time
 * digits, sixteen integrity digits and the text. decodeByHand undoes this with md5Hex and
 * base64Decode, so the encoder is judged without decodePayload; the later tests then run the two
 * codec functions against each other and feed the decoder damaged input.
 */
#include "protocol/PayloadCodec.h"
#include "protocol/Base64.h"
#include "protocol/MD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char *kKey = "bnf_wepa_ryl6";

TEST(Base64Test, TheVectorsOfRfc4648) {
  const std::pair<const char *, const char *> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(base64Encode(plain), encoded);
    EXPECT_EQ(base64Decode(encoded), std::string(plain));
  }
}

TEST(Base64Test, EveryByteValueSurvivesTheRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i)
    bytes += char(i);
  // All 256 values in a row make both '+' and '/' turn up, the two characters that the payload
  // layer later has to escape.
  std::string encoded = base64Encode(bytes);
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
  EXPECT_EQ(base64Decode(encoded), bytes);
}

TEST(Base64Test, TheDecoderRefusesWhatIsNotBase64) {
  // The last two cases have valid characters and length but stray low bits: 'h' is 33, binary
  // 100001, and "==" needs its low four bits to be zero, as in 'g' (32).
  for (const char *bad :
       {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm=v", "Zh==", "Zm9=" /* leftover bits set */})
    EXPECT_FALSE(base64Decode(bad)) << bad;
}

// The steps taken back by hand, so the test does not lean on the decoder under test.
std::string decodeByHand(const std::string &data, const std::string &key) {
  // The 32 hex digits of the hashed key are split: the first half gives the cipher key here, the
  // second half gives the integrity key in the test below.
  std::string k = md5Hex(key);
  std::string keyA = md5Hex(k.substr(0, 16));
  // Two digests side by side make 64 characters, which is why the key schedule indexes with i %
  // 64. The four check characters are mixed in, so they must be cut from the data before it is
  // decoded.
  std::string cipherKey = keyA + md5Hex(keyA + data.substr(0, 4));
  std::string b = data.substr(4);
  for (auto [from, to] : {std::pair{"%3D", "="}, {"%2F", "/"}, {"%2B", "+"}})
    for (size_t at; (at = b.find(from)) != std::string::npos;)
      b.replace(at, 3, to);
  // Invalid Base64 becomes an empty string here, which the caller's length assertion then reports.
  std::string bytes = base64Decode(b).value_or("");
  unsigned char box[256];
  for (int i = 0; i < 256; ++i)
    box[i] = i;
  // This is the RC4 key schedule, and the loop after it XORs the bytes with the RC4 key stream.
  // XOR is its own inverse, so the same steps encrypt and decrypt.
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + box[i] + cipherKey[i % 64]) % 256;
    std::swap(box[i], box[j]);
  }
  for (size_t n = 0, a = 0, j = 0; n < bytes.size(); ++n) {
    a = (a + 1) % 256;
    j = (j + box[a]) % 256;
    std::swap(box[a], box[j]);
    bytes[n] ^= box[(box[a] + box[j]) % 256];
  }
  return bytes;
}

TEST(PayloadCodecTest, TheStepsTakenBackGiveTheFieldsAndTheText) {
  std::string text = "r=getUserData&sn=0123456789abcdef0123456789abcdef";
  std::string data = encodePayload(text, kKey, 3600).value();
  std::string s = decodeByHand(data, kKey);
  // 26 is the ten time digits plus the sixteen integrity digits in front of the text.
  ASSERT_EQ(s.size(), text.size() + 26);
  // Four zeros are put in front, so the ten-character comparison holds for a six-digit sum of
  // expiry and kPayloadTime.
  EXPECT_EQ(s.substr(0, 10), std::to_string(3600 + kPayloadTime).insert(0, 10 - 6, '0'));
  std::string keyB = md5Hex(md5Hex(kKey).substr(16, 16));
  EXPECT_EQ(s.substr(10, 16), md5Hex(text + keyB).substr(0, 16));
  EXPECT_EQ(s.substr(26), text);
}

TEST(PayloadCodecTest, OutputShape) {
  // The check is the last four of the 32 hex digits of the hashed time. It does not depend on the
  // key or the text.
  std::string check = md5Hex(std::to_string(kPayloadTime)).substr(28);
  for (const char *text : {"", "a", "r=save&sn=x", "r=useHP&sn=abc&v=-1"}) {
    std::string data = encodePayload(text, kKey, 3600).value();
    EXPECT_EQ(data.substr(0, 4), check);
    // '%' is allowed but '+', '/' and '=' are not: they must appear as %2B, %2F and %3D to pass
    // unchanged through a URL query.
    EXPECT_EQ(data.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"),
              std::string::npos)
        << data;
    EXPECT_EQ(data, encodePayload(text, kKey, 3600).value()) << "a pure function";
  }
  EXPECT_EQ(encodePayload("abc", "", 3600), encodePayload("abc", kFallbackKey, 3600));
  EXPECT_NE(encodePayload("abc", kKey, 3600), encodePayload("abc", "other", 3600));
}

TEST(PayloadCodecTest, ExpiryZeroWritesTenZeros) {
  // Expiry 0 is stored as 0 and not added to the time, and the decoder takes it as a payload that
  // has not expired.
  std::string s = decodeByHand(encodePayload("x", kKey, 0).value(), kKey);
  EXPECT_EQ(s.substr(0, 10), "0000000000");
  std::string decoded;
  EXPECT_EQ(decodePayload(encodePayload("x", kKey, 0).value(), kKey, 0, decoded), PayloadError::None);
  EXPECT_EQ(decoded, "x");
}

TEST(PayloadCodecTest, DoublePaddingIsEscaped) {
  // 26 + 2 = 28 bytes: 28 mod 3 = 1, so Base64 ends in "==".
  std::string data = encodePayload("ab", kKey, 3600).value();
  EXPECT_EQ(data.substr(data.size() - 6), "%3D%3D");
}

TEST(PayloadCodecTest, TheDecoderRefusesWhatDoesNotHold) {
  std::string text = "r=save&sn=0123456789abcdef0123456789abcdef&stage=101&score=10";
  std::string good = encodePayload(text, kKey, 3600).value();
  std::string out;
  ASSERT_EQ(decodePayload(good, kKey, 3600, out), PayloadError::None);
  EXPECT_EQ(out, text);

  // Every single-byte change of the Base64 body is noticed.
  for (size_t at = 4; at < good.size(); ++at) {
    // Skips '%' and the two characters after it, so that the change hits a Base64 character and
    // not an escape.
    if (good[at] == '%' || (at >= 2 && good[at - 1] == '%') || (at >= 2 && good[at - 2] == '%'))
      continue;
    std::string changed = good;
    changed[at] = changed[at] == 'A' ? 'B' : 'A';
    EXPECT_NE(decodePayload(changed, kKey, 3600, out), PayloadError::None) << at;
  }
  struct Case {
    std::string data;
    PayloadError error;
  };
  std::string check = good.substr(0, 4);
  // A wrong key passes the check, which depends on the time alone, and fails at the integrity
  // digits. "zzzz" cannot match a hex check, and "QUJD" decodes to three bytes, fewer than the 26
  // of the fields.
  const Case cases[] = {
      {encodePayload(text, "another key", 3600).value(), PayloadError::Integrity},
      {"zzzz" + good.substr(4), PayloadError::KeyCheck},
      {"", PayloadError::Malformed},
      {check + "%41", PayloadError::Malformed},
      {check + "QUJD", PayloadError::Malformed}, // too short for the fields
      {encodePayload(text, kKey, -3600).value(), PayloadError::Expired},
      {check + std::string(5000, 'A'), PayloadError::TooLong},
  };
  for (const Case &c : cases)
    EXPECT_EQ(decodePayload(c.data, kKey, 3600, out), c.error) << c.data;
}

TEST(PayloadCodecTest, TextsOverTheLimitAreNotEncoded) {
  EXPECT_TRUE(encodePayload(std::string(kMaxPayloadText, 'x'), kKey, 3600));
  EXPECT_FALSE(encodePayload(std::string(kMaxPayloadText + 1, 'x'), kKey, 3600));
  // Bytes of 0xff at the full length show that the limit counts bytes and that the decoder's own
  // length limit leaves room for the longest text the encoder accepts.
  std::string longest = std::string(kMaxPayloadText, '\xff');
  std::string out;
  EXPECT_EQ(decodePayload(encodePayload(longest, kKey, 3600).value(), kKey, 3600, out), PayloadError::None);
  EXPECT_EQ(out, longest);
}

} // namespace
