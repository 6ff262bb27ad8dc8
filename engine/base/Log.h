#pragma once

#include <functional>
#include <string>

namespace tv {

// The engine log: one formatted line per call. Lines go to stderr unless a sink
// is installed (tests and the headless runner capture them).
// `log` is for what the person at the terminal should know: warnings and errors.
void log(const char *format, ...) __attribute__((format(printf, 1, 2)));
// `debug` is for diagnostic detail, such as what the board did at each removal: an installed
// sink gets it as any other line, stderr only at the debug level (setLogDebug, or the
// environment's TAVRIN_LOG=debug).
void debug(const char *format, ...) __attribute__((format(printf, 1, 2)));
void setLogDebug(bool on);

using LogSink = std::function<void(const std::string &line)>;
// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

} // namespace tv
