/*
 * Converts bytes to Base64 text with = padding and back, three bytes to four characters through a
 * 24-bit group. The decoder is strict: a length that is not a multiple of 4, a character outside
 * the alphabet, line breaks included, or a misplaced = gives nullopt. Empty input gives empty
 * output both ways.
 */
#include "protocol/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

} // namespace

std::string base64Encode(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t left = bytes.size() - i;
    // Without the uint8_t cast a byte from 0x80 up could sign-extend into the higher bits. "Ma"
    // makes the group 0x4D6100, which splits into 19, 22 and 4 and gives "TWE=".
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (left > 1)
      group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (left > 2)
      group |= uint8_t(bytes[i + 2]);
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0)
    return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    // 1 for "TWE=", 2 for "TQ=="; an = anywhere else reaches valueOf, which returns -1.
    int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    uint32_t group = 0;
    for (int k = 0; k < 4; ++k) {
      int value = k >= 4 - padding ? 0 : valueOf(text[i + k]);
      if (value < 0)
        return std::nullopt;
      // "TR==" builds 0x4D1000, whose low 16 bits are not zero, so the check below refuses it.
      group = group << 6 | uint32_t(value);
    }
    // The bits the padding leaves over must be zero, so that each text has one decoding.
    if ((padding == 1 && (group & 0xff)) || (padding == 2 && (group & 0xffff)))
      return std::nullopt;
    bytes += char(group >> 16);
    if (padding < 2)
      bytes += char(group >> 8 & 0xff);
    if (padding < 1)
      bytes += char(group & 0xff);
  }
  return bytes;
}
