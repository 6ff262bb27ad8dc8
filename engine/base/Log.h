#pragma once

#include <functional>
#include <string>

namespace tv {

// The engine log: one formatted line per call. Lines go to stderr unless a sink
// is installed (tests and the headless runner capture them).
void log(const char *format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string &line)>;
// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

} // namespace tv
