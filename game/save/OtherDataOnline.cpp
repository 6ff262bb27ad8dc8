// The state-string operations of the player state.
#include "game/save/OtherData.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/save/Database.h"
#include "game/stagedata/StageRecords.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Every field in the order the string holds them; the map 1 entry is written "S:1:".
const char *const kFieldOrder[] = {
    "M:",  "1:",  "2:",  "3:",  "4:",  "5:",  "6:",  "7:",  "8:",   "9:",   "10:",  "11:", "12:", "13:",
    "H:",  "W:",  "G:",  "B:",  "R:",  "C:",  "L:",  "V:",  "T:",   "K1:",  "K2:",  "C1:", "C2:", "P1:",
    "P2:", "P3:", "P4:", "P5:", "P6:", "P7:", "P8:", "P9:", "P10:", "P11:", "P12:", "P13:"};
const char kStageHeader[] = "S:";

bool startsField(const std::string &text, size_t pos) {
  return pos == 0 || text[pos - 1] == ';' || (pos >= 2 && text.compare(pos - 2, 2, kStageHeader) == 0);
}

// Where the tag of a field begins, or npos.
size_t findField(const std::string &text, const std::string &tag) {
  if (tag.empty())
    return std::string::npos;
  size_t pos = text.find(tag);
  while (pos != std::string::npos && !startsField(text, pos))
    pos = text.find(tag, pos + 1);
  return pos;
}

// Where a missing field goes: before the first field that follows it in the fixed order
// (before its "S:" for the map 1 entry), or at the end.
size_t insertionPoint(const std::string &text, const std::string &tag) {
  size_t order = 0;
  while (order < std::size(kFieldOrder) && tag != kFieldOrder[order])
    ++order;
  for (size_t later = order + 1; later < std::size(kFieldOrder); ++later) {
    size_t pos = findField(text, kFieldOrder[later]);
    if (pos != std::string::npos)
      return pos >= 2 && text.compare(pos - 2, 2, kStageHeader) == 0 ? pos - 2 : pos;
  }
  return text.size();
}

// A character that is not a digit reads as 0, so rewriting the field repairs it.
std::vector<int> digitsOf(const std::string &value) {
  std::vector<int> digits;
  for (char c : value)
    digits.push_back(c >= '0' && c <= '9' ? c - '0' : 0);
  return digits;
}

std::string textOf(const std::vector<int> &items) {
  std::string text;
  for (int item : items)
    text += std::to_string(item);
  return text;
}

std::string stageTag(int mapNumber) {
  return std::to_string(mapNumber) + ":";
}

} // namespace

std::string OtherData::ReadStrData(const std::string &text, const std::string &tag) {
  size_t pos = findField(text, tag);
  if (pos == std::string::npos) {
    tv::log("state string: no field %s; read as empty", tag.c_str());
    return {};
  }
  size_t start = pos + tag.size();
  size_t end = text.find(';', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void OtherData::WriteStrData(std::string text, const std::string &tag, const std::string &value) {
  // A separator in a value would end the field early and make new fields of the rest.
  if (value.find_first_of(std::string(";:\0", 3)) != std::string::npos) {
    tv::log("state string: a value for %s holding ';', ':' or NUL refused", tag.c_str());
    m_strData = std::move(text);
    return;
  }
  size_t pos = findField(text, tag);
  if (pos == std::string::npos) {
    tv::log("state string: no field %s; added in its place", tag.c_str());
    std::string field = (tag == "1:" ? kStageHeader : "") + tag + value + ";";
    size_t at = insertionPoint(text, tag);
    // A field starts the text or follows a ";": a damaged text may lack the one before.
    if (at > 0 && text[at - 1] != ';')
      field.insert(0, ";");
    m_strData = text.insert(at, field);
    return;
  }
  size_t end = text.find(';', pos + tag.size());
  std::string after = end == std::string::npos ? std::string() : text.substr(end + 1);
  m_strData = text.substr(0, pos) + tag + value + ";" + after;
}

namespace {

std::string unsentMarker() {
  return tv::FileUtils::shared().getWritablePath() + "tav.unsent";
}

// The mark comes first: a stop between the two writes at worst uploads once too often.
void storeChanged(OtherData &data) {
  std::error_code ec;
  if (!std::filesystem::exists(unsentMarker(), ec))
    std::ofstream(unsentMarker()) << "the state string has changes the service has not acknowledged\n";
  data.UpDataStrData(data.m_strData);
}

// One field of the freshly loaded string.
std::string readField(OtherData &data, const std::string &tag) {
  data.LoadDataStrData();
  return data.ReadStrData(data.m_strData, tag);
}

void writeField(OtherData &data, const std::string &tag, const std::string &value) {
  data.LoadDataStrData();
  data.WriteStrData(data.m_strData, tag, value);
  storeChanged(data);
}

// Sets item `index` of a digit field, growing the field with 0 digits when it is short.
void writeDigit(OtherData &data, const std::string &tag, int index, int digit) {
  if (index < 0 || digit < 0 || digit > 9) {
    tv::log("state string: digit %d at %d of %s refused", digit, index, tag.c_str());
    return;
  }
  std::vector<int> digits = digitsOf(readField(data, tag));
  if (static_cast<size_t>(index) >= digits.size())
    digits.resize(index + 1, 0);
  digits[index] = digit;
  data.WriteStrData(data.m_strData, tag, textOf(digits));
  storeChanged(data);
}

} // namespace

void OtherData::LoadHPOnLine() {
  m_iHpOnLine = clampedInt(readField(*this, "H:").c_str());
}
void OtherData::UpDateHpOnLineData(bool) {
  writeField(*this, "H:", std::to_string(m_iHpOnLine));
}

void OtherData::LoadBigMapOnLine() {
  m_strBigMapOnLine = readField(*this, "M:");
}
void OtherData::UpDateBigMapOnLine(int index, int digit) {
  writeDigit(*this, "M:", index, digit);
}

void OtherData::LoadSmallMapOnLine(const std::string &mapName) {
  m_iSmallMapStr.clear();
  m_iSmallMapStr2.clear();
  int mapNumber = MapNumberOfTable(mapName);
  if (mapNumber == 0) {
    tv::log("state string: %s is no map", mapName.c_str());
    return;
  }
  bool minus = false;
  for (char c : readField(*this, stageTag(mapNumber))) {
    if (c == '-') {
      minus = true;
      continue;
    }
    if (c < '0' || c > '9')
      continue;
    int item = minus ? -(c - '0') : c - '0';
    minus = false;
    m_iSmallMapStr.push_back(item == 0 ? -1 : item > 0 ? item - 1 : -item - 1);
    m_iSmallMapStr2.push_back(item);
  }
}

void OtherData::LoadDateActivateOnLine(const std::string &mapName) {
  m_iSmallActivate.clear();
  LoadSmallMapOnLine(mapName);
  for (int item : m_iSmallMapStr2)
    m_iSmallActivate.push_back(item < 0 ? 1 : 0);
}

namespace {

// Rewrites the stage entry of a map with item `stage` (from 1) replaced by change(old item);
// stages missing from the entry are added as locked.
template <class Change>
void rewriteStage(OtherData &data, const std::string &mapName, int stage, Change change) {
  data.LoadSmallMapOnLine(mapName);
  int mapNumber = MapNumberOfTable(mapName);
  if (mapNumber == 0 || stage < 1)
    return;
  std::vector<int> items = data.m_iSmallMapStr2;
  if (static_cast<size_t>(stage) > items.size())
    items.resize(stage, 0);
  items[stage - 1] = change(items[stage - 1]);
  data.WriteStrData(data.m_strData, stageTag(mapNumber), textOf(items));
  storeChanged(data);
}

} // namespace

void OtherData::UpDateSmallMapOnLine(const std::string &mapName, int value, int stage) {
  // An item is one digit: a larger value would run into the next stage's item.
  if (value < 0 || value > 9) {
    tv::log("state string: stage value %d refused", value);
    return;
  }
  rewriteStage(*this, mapName, stage, [value](int old) { return old < 0 ? -value : value; });
}

void OtherData::UpDateActivateOnLine(const std::string &mapName, int stage) {
  rewriteStage(*this, mapName, stage, [](int old) { return old > 0 ? -old : old; });
}

void OtherData::LoadCurMapOnLine() {
  m_iCurMapOnLine = clampedInt(readField(*this, "C:").c_str());
}
void OtherData::UpDataCurMapOnLine() {
  writeField(*this, "C:", std::to_string(m_iCurMapOnLine));
}

void OtherData::LoadCommonQuestOnLine(const std::string &tag) {
  m_iCommonQuest = clampedInt(readField(*this, tag + ":").c_str());
}
void OtherData::UpDataCommonQuestOnLine(const std::string &tag) {
  writeField(*this, tag + ":", std::to_string(m_iCommonQuest));
}

void OtherData::LoadGoldOnline(const std::string &tag) {
  m_iGold = clampedInt(readField(*this, tag + ":").c_str());
}
void OtherData::UpDataGoldOnline(const std::string &tag) {
  writeField(*this, tag + ":", std::to_string(m_iGold));
}

void OtherData::LoadWeaponOnline(int index) {
  std::vector<int> digits = digitsOf(readField(*this, "W:"));
  m_iWeaponOnLine = index >= 0 && static_cast<size_t>(index) < digits.size() ? digits[index] : 0;
}
void OtherData::UpDataWeaponOnline(int index, int digit) {
  writeDigit(*this, "W:", index, digit);
}

void OtherData::LoadPeopleOnline() {
  m_strPeopleOnLine = readField(*this, "R:");
}

bool OtherData::HasUnsentProgress() const {
  std::error_code ec;
  return std::filesystem::exists(unsentMarker(), ec);
}

void OtherData::MarkDelivered(const std::string &sent) {
  LoadDataStrData();
  if (m_strData == sent)
    ForgetUnsent();
}

void OtherData::ForgetUnsent() {
  std::error_code ec;
  std::filesystem::remove(unsentMarker(), ec);
}
