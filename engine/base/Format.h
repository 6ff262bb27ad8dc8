#pragma once

#include <cstdarg>
#include <string>

namespace tv {

// printf-style formatting into a string of the exact length.
std::string format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char *format, va_list args);

} // namespace tv
