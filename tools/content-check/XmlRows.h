#pragma once

#include <map>
#include <string>
#include <vector>

namespace contentcheck {

// One row of a file under "xml/", read as it stands in the file.
struct XmlRow {
  std::string where; // "FILE:LINE:COLUMN"
  int line;
  int key;
  std::map<std::string, std::string> values;

  const std::string &text(const std::string &attribute) const;
  int number(const std::string &attribute) const; // atoi, as the game converts
};

// The rows of a file in document order (elements with a key); none when it does not parse.
std::vector<XmlRow> readRows(const std::string &file);

// Whether a file under "xml/" parses. One that does not is reported once, with its line, by
// the file shape check; the checks of what it holds leave it alone.
bool readsAsXml(const std::string &file);

} // namespace contentcheck
