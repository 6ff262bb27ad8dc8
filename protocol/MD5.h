#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// MD5 message digest (RFC 1321).
std::array<uint8_t, 16> md5Digest(std::string_view bytes);
// The digest as 32 lower-case hexadecimal characters.
std::string md5Hex(std::string_view bytes);
