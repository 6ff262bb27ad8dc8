#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace tv {

namespace {
LogSink &sink() {
  static LogSink s;
  return s;
}
} // namespace

void log(const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(length > 0 ? length : 0, '\0');
  if (length > 0)
    std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);

  if (sink())
    sink()(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

LogSink setLogSink(LogSink s) {
  LogSink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

} // namespace tv
