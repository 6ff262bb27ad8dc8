#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4).
std::string base64Encode(std::string_view bytes);
// Strict: the length is a multiple of four, only the alphabet and trailing padding, and the
// bits the padding leaves over are zero; nullopt for anything else.
std::optional<std::string> base64Decode(std::string_view text);
