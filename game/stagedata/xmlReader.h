#pragma once

#include <string>
#include <vector>

// Reader of the stage, goal and dialogue files under "xml/". Each file is a "resources"
// element whose children are rows: the row's text is its integer key (the map number for
// the stage files), its attributes are its values. The list operations append the chosen
// attributes of every row of `key`, in document order, and return the whole list so far.
// The values of a row of the stage files, in the order the reader returns them; the first
// 8 are those of "xml/set.xml".
inline constexpr const char *kStageAttributes[] = {"ID",   "str",    "stra",   "strb",  "strc",
                                                   "strd", "stre",   "strf",   "strg",  "strh",
                                                   "stri", "value1", "value2", "value3"};

class xmlReader {
public:
  // "ID", "str" .. "strh", "stri", "value1", "value2", "value3": 14 strings a row.
  std::vector<std::string> getxmlData(int key, const char *file);
  // "ID", "str" .. "strf": 8 strings a row.
  std::vector<std::string> getxmlData2(int key, const char *file);
  // "ID", "str" .. "strh": 10 strings a row, parsed as UTF-8; kept in a list of its own.
  std::vector<std::string> getxmlPlotData(int key, const char *file);
  // The number of rows of `key`.
  int getxmlDataCount(int key, const char *file);

private:
  std::vector<std::string> m_vCommon;
  std::vector<std::string> m_vPlot;
};
