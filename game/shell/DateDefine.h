#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/shell/DaDefineStruct.h"

// Reads a screen layout definition (a JSON array of elements, each docked to a point of the
// visible screen with an offset) into records. One instance at a time, for one file.
class DateDefine {
public:
  // Drops the instance there is; makes one holding the text of `fileName`, or returns null
  // when the file does not exist.
  static DateDefine *getInstance(const std::string &fileName);
  static void del();
  static DateDefine *rs;

  // The records in file order (copies; the instance keeps its own). An element without
  // one of the common keys is added with its defaults; a text that is not an array gives
  // none, with a log line.
  std::vector<DaDefineStruct *> readJson();

  // The point `dock` ("NW", "NE", "SW", "SE", "N", "S", "W", "E", anything else the
  // centre) of the visible screen moved by the offset, in whole design units.
  static tv::Vec2 getPositionByDock(const std::string &dock, int offsetX, int offsetY);

  ~DateDefine();

private:
  explicit DateDefine(std::string text) : m_strText(std::move(text)) {}

  std::string m_strText;
  std::vector<DaDefineStruct *> m_vRecords;
};
