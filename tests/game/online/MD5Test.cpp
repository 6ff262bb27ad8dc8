/*
 * Checks md5Hex against known digests: the published test suite, lengths at which padding changes
 * the block count, and bytes outside ASCII. One check reads the raw bytes of md5Digest instead of
 * the hex form.
 */
#include "protocol/MD5.h"

#include <gtest/gtest.h>

namespace {

struct Vector {
  std::string input;
  const char *digest;
};

TEST(MD5Test, TheTestSuiteOfRfc1321) {
  const Vector vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Vector &v : vectors)
    EXPECT_EQ(md5Hex(v.input), v.digest) << '"' << v.input << '"';
}

std::string alphabet(size_t length) {
  std::string text;
  // The letters wrap after z, so alphabet(28) ends in "zab" and a digest can be recomputed from
  // the length alone.
  for (size_t i = 0; i < length; ++i)
    text += char('a' + i % 26);
  return text;
}

TEST(MD5Test, LengthsAroundTheBlockAndPaddingEdges) {
  // Padding adds at least one byte and an 8-byte length: 55 + 9 = 64 fills one block, 56 spills
  // into a second, 119 + 9 = 128 fills two and 120 needs a third.
  const std::pair<size_t, const char *> cases[] = {
      {55, "0d7ae056b2f015cd7dc67494efd658f1"},  {56, "31fcfb5165169eb55898e7e4cf34d19a"},
      {63, "1b30c0670c15e7da3c2ba7bce77ebe99"},  {64, "a2eaf6295c32adc403865fd96a2f182b"},
      {65, "eba2cce0ca8df47e62414a736b3105a2"},  {119, "b05187e08da41fa3ef16bd56afaafd99"},
      {120, "62af9b597a9f55e16ab2b897387fc052"}, {1000, "303fb697b589019cb3edba04b794e575"},
  };
  for (const auto &[length, digest] : cases)
    EXPECT_EQ(md5Hex(alphabet(length)), digest) << length << " bytes";
}

TEST(MD5Test, HashesBytesNotCharacters) {
  // "你好" in GB2312, as the host hands texts to the game.
  EXPECT_EQ(md5Hex(std::string("\xc4\xe3\xba\xc3")), "b94ae3c6d892b29cf48d9bea819b27b9");
  // The hex digest of "abc" starts with 90; the byte must compare as unsigned, since a signed one
  // would be negative.
  EXPECT_EQ(md5Digest("abc")[0], 0x90);
}

} // namespace
