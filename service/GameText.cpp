/*
 * Converts text between GB18030 and UTF-8 through iconv, whole or not at all. Both directions
 * share convert, which returns pure ASCII unchanged because its bytes are the same in both
 * encodings.
 */
#include "service/GameText.h"

#include <iconv.h>

#include <cerrno>

namespace {

std::optional<std::string> convert(std::string_view in, const char *from, const char *to) {
  bool ascii = true;
  for (unsigned char c : in)
    ascii = ascii && c < 0x80;
  if (ascii)
    return std::string(in);
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1))
    return std::nullopt;
  // Four bytes out per byte in covers either direction. Six GB2312 bytes get 28; nine written
  // leave room at 19, and 28 - 19 gives the final size.
  std::string out(in.size() * 4 + 4, '\0');
  char *source = const_cast<char *>(in.data());
  size_t left = in.size();
  char *target = out.data();
  size_t room = out.size();
  // Any sequence that does not convert, or an incomplete one at the end, refuses the whole.
  bool ok = iconv(cd, &source, &left, &target, &room) != size_t(-1) && left == 0;
  iconv_close(cd);
  if (!ok)
    return std::nullopt;
  out.resize(out.size() - room);
  return out;
}

} // namespace

std::optional<std::string> gameTextToUtf8(std::string_view bytes) {
  return convert(bytes, "GB18030", "UTF-8");
}

std::optional<std::string> utf8ToGameText(std::string_view text) {
  return convert(text, "UTF-8", "GB18030");
}
