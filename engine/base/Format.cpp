/*
 * Formats printf-style in two passes: one measures the text, the other writes it.
 */
#include "engine/base/Format.h"

#include <cstdio>

namespace tv {

std::string format(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return text;
}

std::string vformat(const char *format, va_list args) {
  // Measuring consumes a va_list, so it gets a copy and args stays fresh for the write.
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? length : 0, '\0');
  if (length > 0)
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

} // namespace tv
