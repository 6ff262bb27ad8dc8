#pragma once

#include <optional>
#include <string>
#include <vector>

namespace contentcheck {

// One entry of a list file beside the checker: its words and where it stands.
struct ListLine {
  std::string where; // "expected-files.txt:12"
  std::vector<std::string> words;
};

// The entries of a list file: blank lines and lines starting with '#' are skipped, the others
// split at white space. Nullopt when the file cannot be read.
std::optional<std::vector<ListLine>> readList(const std::string &path);

// The names a pattern stands for: "{A..B}" counts from A to B (zero-padded to the width of A
// when A starts with 0), "{x,y}" lists texts, and several families give every combination
// ("big{0..1}-{1..2}.png" is big0-1.png, big0-2.png, big1-1.png, big1-2.png). Nullopt for an
// unclosed brace or a backwards range.
std::optional<std::vector<std::string>> expandFamilies(const std::string &pattern);

} // namespace contentcheck
