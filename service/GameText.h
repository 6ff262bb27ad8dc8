#pragma once

#include <optional>
#include <string>
#include <string_view>

// The game's texts are GB2312 bytes (from a phone's host); the service keeps UTF-8. GB2312 is
// read and written as its superset GB18030, which maps every character both ways, so what
// the game sends comes back byte for byte.

// nullopt when the bytes are not GB18030.
std::optional<std::string> gameTextToUtf8(std::string_view bytes);
// The reverse; nullopt when the text is not UTF-8.
std::optional<std::string> utf8ToGameText(std::string_view text);
