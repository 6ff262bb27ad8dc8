// The main menu's element list: the records the menu reads, with their pictures.
#include "tools/content-check/Checks.h"

#include "engine/base/Json.h"
#include "engine/res/FileUtils.h"

#include <rapidjson/document.h>

namespace contentcheck {

namespace {

const char kElementFile[] = "json/DateDefine_MainMenu.json";

// A record is read only when it has all of these.
const char *const kCommonKeys[] = {"ID",      "name",    "tag",          "zOrder",       "stopPostion",
                                   "offsetX", "offsetY", "anchorPointX", "anchorPointY", "isVisit"};

// The records the menu reads: the two backgrounds and the Options and Play buttons.
struct Record {
  int index;
  const char *kind;
  std::vector<const char *> pictures;
};
const Record kRecords[] = {
    {0, "sprite", {"res"}},
    {1, "sprite", {"res"}},
    {15, "button", {"buttonResUp", "buttonResDown"}},
    {16, "button", {"buttonResUp", "buttonResDown"}},
};

void checkRecord(Report &report, const rapidjson::Value &list, const Record &record) {
  std::string subject = std::string(kElementFile) + ": element " + std::to_string(record.index);
  if (!report.check(record.index < int(list.Size()) && list[record.index].IsObject(), subject, "missing"))
    return;
  const rapidjson::Value &element = list[record.index];
  for (const char *key : kCommonKeys)
    report.check(element.HasMember(key), subject, std::string("no \"") + key + "\", so the menu skips it");
  bool kind = element.HasMember("name") && element["name"].IsString() &&
              element["name"].GetString() == std::string(record.kind);
  report.check(kind, subject, std::string("\"name\" must be \"") + record.kind + "\"");
  for (const char *key : record.pictures) {
    bool named = element.HasMember(key) && element[key].IsString();
    std::string picture = named ? element[key].GetString() : "";
    report.check(named && loadsAsPicture(picture), subject,
                 std::string("\"") + key + "\" names no picture there is ('" + picture + "')");
  }
}

} // namespace

void checkMainMenuElements(Report &report, const std::string &) {
  rapidjson::Document doc;
  std::string problem;
  // A missing or broken file is reported with the files.
  if (!tv::parseJson(doc, tv::FileUtils::shared().getStringFromFile(kElementFile).value_or(""), problem) ||
      !doc.IsArray())
    return;
  for (const Record &record : kRecords)
    checkRecord(report, doc, record);
}

} // namespace contentcheck
