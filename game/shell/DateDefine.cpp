// The reader of a screen layout definition: JSON elements docked to points of the visible
// screen, as records.
#include "game/shell/DateDefine.h"

#include <cmath>
#include <initializer_list>

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/res/FileUtils.h"
#include "engine/ui/MessageBox.h"
#include "game/save/Language.h"

// Turns the JSON text of a screen layout into a list of DaDefineStruct records with positions
// worked out for the current screen. getInstance loads the text and makes the one instance,
// readJson parses it on demand, readKind fills the fields that depend on the element's kind, and
// getPositionByDock places it. The instance owns the records: the pointers handed out die with del
// or with the next getInstance, so a screen must not use them after that.
DateDefine *DateDefine::rs = nullptr;

namespace {

using rapidjson::Value;

// "提示" and the complaints of each kind, in the GB2312 bytes of the game's message boxes.
constexpr const char *kNoticeTitle = "\xcc\xe1\xca\xbe";
constexpr const char *kDataError = "\xca\xfd\xbe\xdd\xb4\xed\xce\xf3\xc7\xeb\xd6\xd8\xd0\xc2\xc5\xe4\xd6\xc3";

// Takes the type test as a member pointer, so one helper serves strings, integers and numbers. The
// value must be an object, since FindMember requires one. IsInt refuses a number written as 1.0.
bool has(const Value &v, const char *key, bool (Value::*is)() const) {
  auto it = v.FindMember(key);
  return it != v.MemberEnd() && (it->value.*is)();
}

bool hasAll(const Value &v, std::initializer_list<const char *> keys, bool (Value::*is)() const) {
  for (const char *key : keys)
    if (!has(v, key, is))
      return false;
  return true;
}

// Prefixes the message with the kind except for "sprite": a faulty "fram" element gives "fram:
// data error, please set it up again" in English.
void complain(const std::string &kind) {
  if (CurrentLanguage() == "en") {
    tv::MessageBox::show("Notice",
                         (kind == "sprite" ? "" : kind + ": ") + "data error, please set it up again");
    return;
  }
  std::string text = kind == "sprite" ? kDataError : kind + kDataError;
  tv::MessageBox::show(kNoticeTitle, text);
}

// Reads without checking, so hasFrames must have passed first: operator[] on an absent key is an
// error in rapidjson. The speed is optional and stays 0 when absent.
void readFrames(const Value &v, DaDefineStruct &r) {
  r.statrFram = v["statrFram"].GetInt();
  r.totalNumFram = v["totalNumFram"].GetInt();
  r.isLoopFram = v["isLoopFram"].GetInt();
  if (has(v, "PlaySpeedFram", &Value::IsNumber))
    r.PlaySpeedFram = static_cast<float>(v["PlaySpeedFram"].GetDouble());
}

bool hasFrames(const Value &v) {
  return hasAll(v, {"statrFram", "totalNumFram", "isLoopFram"}, &Value::IsInt);
}

// Needs the record's name set beforehand, as it picks the branch. Each branch checks all its keys
// before it copies one, so a faulty element keeps the defaults of its kind's fields while readJson
// still fills in the common ones. An unknown kind passes without a message.
void readKind(const Value &v, DaDefineStruct &r) {
  const std::string &kind = r.name;
  if (kind == "sprite") {
    if (!has(v, "res", &Value::IsString))
      return complain(kind);
    r.res = v["res"].GetString();
  } else if (kind == "fram") {
    if (!has(v, "res", &Value::IsString) || !has(v, "TotalName", &Value::IsString) || !hasFrames(v))
      return complain(kind);
    r.res = v["res"].GetString();
    readFrames(v, r);
    r.TotalName = v["TotalName"].GetString();
  } else if (kind == "plist") {
    if (!hasAll(v, {"plistNameRes", "plistPngRes", "TotalName"}, &Value::IsString) || !hasFrames(v))
      return complain(kind);
    r.plistNameRes = v["plistNameRes"].GetString();
    r.plistPngRes = v["plistPngRes"].GetString();
    r.TotalName = v["TotalName"].GetString();
    readFrames(v, r);
  } else if (kind == "button") {
    if (!hasAll(v, {"buttonResDown", "buttonResUp"}, &Value::IsString))
      return complain(kind);
    r.buttonResDown = v["buttonResDown"].GetString();
    r.buttonResUp = v["buttonResUp"].GetString();
  }
}

} // namespace

// The old instance goes first, even when the new file turns out to be missing; rs is then null.
DateDefine *DateDefine::getInstance(const std::string &fileName) {
  del();
  std::optional<std::string> text = tv::FileUtils::shared().getStringFromFile(fileName);
  if (!text)
    return nullptr;
  rs = new DateDefine(std::move(*text));
  return rs;
}

void DateDefine::del() {
  delete rs;
  rs = nullptr;
}

DateDefine::~DateDefine() {
  for (DaDefineStruct *record : m_vRecords)
    delete record;
}

std::vector<DaDefineStruct *> DateDefine::readJson() {
  // A second call answers the same pointers without parsing again. After a failure or an empty
  // array the list is still empty, so the text is parsed once more.
  if (!m_vRecords.empty())
    return m_vRecords;
  rapidjson::Document document;
  std::string problem;
  if (!tv::parseJson(document, m_strText, problem) || !document.IsArray()) {
    tv::debug("get json data err!");
    return {};
  }
  for (const Value &v : document.GetArray()) {
    auto *record = new DaDefineStruct;
    // Added before it is checked, so a faulty element still takes its place and later ones keep
    // their index. Screens such as MainMenu pick records by index.
    m_vRecords.push_back(record);
    // The object test comes first because the key lookups after it are valid on objects only.
    if (!v.IsObject() ||
        !hasAll(v, {"ID", "tag", "zOrder", "offsetX", "offsetY", "isVisit"}, &Value::IsInt) ||
        !hasAll(v, {"name", "stopPostion"}, &Value::IsString) ||
        !hasAll(v, {"anchorPointX", "anchorPointY"}, &Value::IsNumber))
      continue;
    record->ID = v["ID"].GetInt();
    record->name = v["name"].GetString();
    readKind(v, *record);
    record->isVisit = v["isVisit"].GetInt();
    record->tag = v["tag"].GetInt();
    record->zOrder = static_cast<float>(v["zOrder"].GetInt());
    record->position =
        getPositionByDock(v["stopPostion"].GetString(), v["offsetX"].GetInt(), v["offsetY"].GetInt());
    record->anchorX = static_cast<float>(v["anchorPointX"].GetDouble());
    record->anchorY = static_cast<float>(v["anchorPointY"].GetDouble());
  }
  return m_vRecords;
}

// Starts at the centre and moves each axis by itself, with y growing upwards. With origin (0, 0)
// and size 1024 by 615, "NE" and offset (-10, -20) give (1014, 595); the centre without offset
// gives (512, 307), as 307.5 is cut toward zero.
tv::Vec2 DateDefine::getPositionByDock(const std::string &dock, int offsetX, int offsetY) {
  tv::Director &director = tv::Director::shared();
  tv::Vec2 o = director.getVisibleOrigin();
  tv::Size s = director.getVisibleSize();
  float x = o.x + s.width / 2, y = o.y + s.height / 2;
  if (dock == "NW" || dock == "W" || dock == "SW")
    x = o.x;
  else if (dock == "NE" || dock == "E" || dock == "SE")
    x = o.x + s.width;
  if (dock == "NW" || dock == "N" || dock == "NE")
    y = o.y + s.height;
  else if (dock == "SW" || dock == "S" || dock == "SE")
    y = o.y;
  return {std::trunc(x + offsetX), std::trunc(y + offsetY)};
}
