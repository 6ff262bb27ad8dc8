// The records of the current map and the stage being played, filled from the stage files, and
// the map table names.
#include "game/stagedata/StageRecords.h"

#include "engine/base/Log.h"
#include "game/stagedata/xmlReader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

std::vector<CHECKPOINTMESSAGE> vCheckpointMessageXml;
std::vector<STEPMESSAGE> vStepMessageXml;
std::vector<INITGEMMESSAGE> vInitGemMessage;
std::vector<SMALLCHECKPOINT> vSmallcheckpointStruct;

CHECKPOINTMESSAGE gCurrentcheckpoint{};
STEPMESSAGE gCurrStepMessage{};

int g_Index = 0;
int g_mID = 0;
std::string g_sMapID;
int g_smallIndex = 0;
int g_iCheckpointID = 0;
int g_iMapIndex = 0;
int g_iCheckpointLevel = 0;
int g_igetSmallMapNum = 0;
int g_pMapUnlock[13] = {};

namespace {

const char *const kMapTables[kMapCount] = {"MapShanMai", "MapPingYuan", "MapHaiAn", "MapShaMo", "MapHuoShan",
                                           "Map6",       "Map7",        "Map8",     "Map9",     "Map10",
                                           "Map11",      "Map12",       "Map13"};

// Turns each group of N strings into one record of N ints, in field order.
template <class Record, size_t... I>
void fillList(std::vector<Record> &list, const std::vector<std::string> &strings, std::index_sequence<I...>) {
  constexpr size_t n = sizeof...(I);
  list.clear();
  // A last group shorter than n is dropped: 30 strings with n = 14 give two records, and the
  // remaining two strings are ignored.
  for (size_t row = 0; row + n <= strings.size(); row += n)
    list.push_back(Record{std::atoi(strings[row + I].c_str())...});
}

} // namespace

// Map numbers start at 1 and the array at 0, so map 6 is entry 5.
const char *MapTableName(int mapNumber) {
  return mapNumber >= 1 && mapNumber <= kMapCount ? kMapTables[mapNumber - 1] : nullptr;
}

int MapNumberOfTable(const std::string &table) {
  for (int i = 0; i < kMapCount; ++i)
    if (table == kMapTables[i])
      return i + 1;
  return 0;
}

void LoadMapMessage(int mapNumber) {
  // Each load uses a fresh reader because a reader appends to its list; a shared one would put the
  // task rows in front of the others. The sequence lengths 14 and 8 must equal the strings per row
  // of the getter called, or fields slide into neighbouring records.
  fillList(vStepMessageXml, xmlReader().getxmlData(mapNumber, "xml/task_set.xml"),
           std::make_index_sequence<14>());
  fillList(vInitGemMessage, xmlReader().getxmlData2(mapNumber, "xml/set.xml"), std::make_index_sequence<8>());
  fillList(vCheckpointMessageXml, xmlReader().getxmlData(mapNumber, "xml/check_point.xml"),
           std::make_index_sequence<14>());
}

void AddSmallcheckpointStruct(int easy, int normal, int hard, int easyStars, int normalStars, int hardStars,
                              int jihuo) {
  vSmallcheckpointStruct.push_back({easy, normal, hard, easyStars, normalStars, hardStars, jihuo});
}

// A value of 3 appends an open stage with two stars; -1 appends one with no stars and iJihuo set.
void AddSmallcheckpointOnLine(int value) {
  if (value == 0)
    AddSmallcheckpointStruct(0, 0, 0, 0, 0, 0, 0);
  else if (value > 0)
    AddSmallcheckpointStruct(1, 0, 0, value - 1, 0, 0, 0);
  else
    AddSmallcheckpointStruct(1, 0, 0, -value - 1, 0, 0, 1);
}

void ClearSmallcheckpointStruct() {
  // Swapping with an empty temporary frees the storage too, which clear() would not.
  std::vector<SMALLCHECKPOINT>().swap(vSmallcheckpointStruct);
}

void SelectStage(int stageIndex) {
  // The count and the lists are refreshed before the index is checked, so they describe map g_mID
  // even when the index is turned down.
  g_igetSmallMapNum = xmlReader().getxmlDataCount(g_mID, "xml/check_point.xml");
  LoadMapMessage(g_mID);
  if (stageIndex < 0 || stageIndex >= g_igetSmallMapNum)
    return;
  size_t i = static_cast<size_t>(stageIndex);
  g_iCheckpointID = stageIndex + 1;
  // A stage the save table has no row for (the file gained stages later) has no stars yet.
  g_iCheckpointLevel = i < vSmallcheckpointStruct.size() ? vSmallcheckpointStruct[i].iEasyStarsNum : 0;
  // The lists come from different files and may differ in length, so each is checked by itself.
  if (i < vStepMessageXml.size())
    gCurrStepMessage = vStepMessageXml[i];
  if (i >= vCheckpointMessageXml.size())
    return;
  gCurrentcheckpoint = vCheckpointMessageXml[i];
  // The board draws its gems from the colours 1..iColorNum: fewer than 3 cannot fill a board
  // without lines, and there are 7. The lists keep the file's value for the content checker.
  int colours = gCurrentcheckpoint.iColorNum;
  // Only the copy is changed: a file value of 9 is played as 7, and 2 as 3.
  if (colours < kMinColors || colours > kMaxColors) {
    gCurrentcheckpoint.iColorNum = std::clamp(colours, kMinColors, kMaxColors);
    tv::log("stage data: map %d stage %d asks for %d colours; it is played with %d", g_mID, stageIndex + 1,
            colours, gCurrentcheckpoint.iColorNum);
  }
}
