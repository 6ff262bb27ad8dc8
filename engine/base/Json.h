#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace tv {

// Deeper than any file of ours nests, and shallow enough for every reader that walks a
// document by recursion.
constexpr int kMaxJsonDepth = 64;

// Parses `text` into `document` without recursion, refusing arrays and objects nested
// deeper than kMaxJsonDepth. On failure answers false with `error` saying where and why.
bool parseJson(rapidjson::Document &document, std::string_view text, std::string &error);

} // namespace tv
