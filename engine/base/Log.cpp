/*
 * Formats each message once, then hands it to the installed sink or to stderr.
 */
#include "engine/base/Log.h"

#include "engine/base/Format.h"

#include <cstdarg>
#include <cstdio>

namespace tv {

namespace {
LogSink &sink() {
  // Built on first use, so logging works even during static initialisation.
  static LogSink s;
  return s;
}
} // namespace

void log(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = vformat(format, args);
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
