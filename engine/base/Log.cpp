/*
 * Formats each line and hands it to the installed sink, or to stderr when there is none.
 */
#include "engine/base/Log.h"

#include "engine/base/Format.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tv {

namespace {
LogSink &sink() {
  static LogSink s;
  return s;
}

bool &debugOn() {
  // The environment is read once, at the first call, so a later setLogDebug overrides it for good.
  static bool on = [] {
    const char *level = std::getenv("TAVRIN_LOG");
    return level && std::strcmp(level, "debug") == 0;
  }();
  return on;
}

void write(bool isDebug, const char *format, va_list args) {
  // Checked before formatting, so a dropped line costs no string. A sink gets debug lines whatever
  // the level.
  if (isDebug && !sink() && !debugOn())
    return;
  std::string line = vformat(format, args);
  if (sink())
    sink()(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}
} // namespace

void log(const char *format, ...) {
  va_list args;
  va_start(args, format);
  write(false, format, args);
  va_end(args);
}

void debug(const char *format, ...) {
  va_list args;
  va_start(args, format);
  write(true, format, args);
  va_end(args);
}

void setLogDebug(bool on) {
  debugOn() = on;
}

LogSink setLogSink(LogSink s) {
  LogSink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

} // namespace tv
