// The list files beside the checker, and the name families their patterns stand for.
#include "tools/content-check/NameList.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace contentcheck {

// Turns a list file into entries of words, and turns a brace pattern into the names it stands for.
// The two parts are independent: readList leaves braces untouched, and callers pass single words
// to expandFamilies. That function handles the first family through familyMembers and calls itself
// on the text after it. Bad input gives nullopt rather than a partial result.
std::optional<std::vector<ListLine>> readList(const std::string &path) {
  std::ifstream in(path);
  if (!in)
    return std::nullopt;
  std::string name = std::filesystem::path(path).filename().string();
  std::vector<ListLine> lines;
  std::string text;
  // Skipped lines are counted too, so the number matches the line in the file.
  for (int number = 1; std::getline(in, text); ++number) {
    std::istringstream words(text);
    ListLine line{name + ":" + std::to_string(number), {}};
    for (std::string word; words >> word;)
      line.words.push_back(word);
    // The empty test must precede front(). A '#' in a later word is ordinary text.
    if (!line.words.empty() && line.words.front()[0] != '#')
      lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

// The texts one family "{...}" stands for; nullopt when it is ill-formed.
std::optional<std::vector<std::string>> familyMembers(const std::string &body) {
  std::vector<std::string> members;
  if (size_t dots = body.find(".."); dots != std::string::npos) {
    std::string from = body.substr(0, dots), to = body.substr(dots + 2);
    bool digits = !from.empty() && !to.empty() && from.find_first_not_of("0123456789") == std::string::npos &&
                  to.find_first_not_of("0123456789") == std::string::npos;
    // The length limit is tested before std::stoi runs, which keeps the numbers within int.
    if (!digits || from.size() > 6 || to.size() > 6 || std::stoi(from) > std::stoi(to))
      return std::nullopt;
    // "08..11" has width 2 and gives 08, 09, 10, 11, while "8..11" gives 8, 9, 10, 11.
    size_t width = from[0] == '0' ? from.size() : 0;
    for (int i = std::stoi(from); i <= std::stoi(to); ++i) {
      std::string number = std::to_string(i);
      // Subtracting only when the width is larger avoids unsigned wrap-around.
      members.push_back(std::string(width > number.size() ? width - number.size() : 0, '0') + number);
    }
    return members;
  }
  std::istringstream items(body);
  for (std::string item; std::getline(items, item, ',');)
    members.push_back(item);
  return members;
}

} // namespace

std::optional<std::vector<std::string>> expandFamilies(const std::string &pattern) {
  size_t open = pattern.find('{');
  if (open == std::string::npos)
    return pattern.find('}') == std::string::npos ? std::optional(std::vector{pattern}) : std::nullopt;
  size_t close = pattern.find('}', open);
  // Families cannot nest: in "{a{b}" the second '{' comes before the first '}', so the pattern is
  // refused.
  bool stray = pattern.find('}') < open || pattern.find('{', open + 1) < close;
  if (close == std::string::npos || stray)
    return std::nullopt;
  std::optional<std::vector<std::string>> members = familyMembers(pattern.substr(open + 1, close - open - 1));
  std::optional<std::vector<std::string>> rest = expandFamilies(pattern.substr(close + 1));
  if (!members || !rest)
    return std::nullopt;
  std::vector<std::string> names;
  // The first family varies slowest: "{a,b}{1..2}" gives a1, a2, b1, b2. Without further families
  // the rest is one text, possibly empty, so each member still yields a name.
  for (const std::string &member : *members)
    for (const std::string &tail : *rest)
      names.push_back(pattern.substr(0, open) + member + tail);
  return names;
}

} // namespace contentcheck
