// The shape of the XML files under "xml/": what the reader takes for granted and what keeps the
// rows readable for people (assets/xml/README.md, "File shape").
#include "tools/content-check/Checks.h"
#include "tools/content-check/StageData.h"

#include "engine/res/FileUtils.h"
#include "game/stagedata/StageRows.h"
#include "game/stagedata/XmlDepth.h"
#include "game/stagedata/xmlReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace contentcheck {

namespace {

const std::vector<std::string> kStageRow(std::begin(kStageAttributes), std::end(kStageAttributes));

struct XmlFile {
  const char *name;
  std::vector<std::string> attributes; // every row has exactly these, in this order
  std::vector<std::string> texts;      // the ones that are not integers
  bool stageRows;                      // one row per stage of maps 1..13, ID = 1..n
};

const XmlFile kXmlFiles[] = {
    {"xml/check_point.xml", kStageRow, {}, true},
    {"xml/task_set.xml", kStageRow, {}, true},
    {"xml/set.xml", {kStageRow.begin(), kStageRow.begin() + 8}, {}, true},
    {"xml/juqing.xml", {kStageRow.begin(), kStageRow.begin() + 10}, {"strc", "strd"}, false},
    {"xml/story_id.xml", {"ID", "str", "stra"}, {"str", "stra"}, false},
    {"xml/study.xml", {"ID", "str", "stra", "strb", "strc"}, {"str", "stra", "strb", "strc"}, false},
};

std::string spaced(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names)
    text += (text.empty() ? "" : " ") + name;
  return text;
}

// The declaration names UTF-8 and the root is "resources"; the root element, or null.
const TiXmlElement *resourcesOf(Report &report, const TiXmlDocument &doc, const std::string &file) {
  // Only the first node can be the declaration, so a comment placed above it fails the check.
  const TiXmlDeclaration *declaration = doc.FirstChild() ? doc.FirstChild()->ToDeclaration() : nullptr;
  report.check(declaration && std::string(declaration->Encoding()) == "UTF-8", file,
               "the declaration must name encoding=\"UTF-8\"");
  const TiXmlElement *root = doc.RootElement();
  report.check(root && root->ValueStr() == "resources", file, "the root element must be \"resources\"");
  return root && root->ValueStr() == "resources" ? root : nullptr;
}

// One row: an element with an integer key and exactly the file's attributes. Its key, or
// nullopt when it is no row.
std::optional<int> checkRow(Report &report, const XmlFile &spec, const TiXmlNode &node,
                            const std::string &where) {
  const TiXmlElement *row = node.ToElement();
  if (!report.check(row != nullptr, where, "only rows may stand inside \"resources\" (no comments or text)"))
    return std::nullopt;
  const char *key = row->GetText();
  if (!report.check(key && IsDecimalInteger(key), where, "the row's text must be its integer key"))
    return std::nullopt;
  std::vector<std::string> names;
  for (const TiXmlAttribute *a = row->FirstAttribute(); a; a = a->Next()) {
    names.push_back(a->Name());
    bool text = std::find(spec.texts.begin(), spec.texts.end(), a->Name()) != spec.texts.end();
    // The game reads "2x" as 2 and "abc" as 0: each such value is named where it stands.
    report.check(text || IsDecimalInteger(a->Value()), xmlPlace(spec.name, a->Row(), a->Column()),
                 "attribute " + std::string(a->Name()) + " is \"" + a->Value() + "\", not a decimal integer");
  }
  report.check(names == spec.attributes, where,
               "attributes are \"" + spaced(names) + "\", must be \"" + spaced(spec.attributes) + "\"");
  return std::atoi(key);
}

void checkXmlFile(Report &report, const XmlFile &spec) {
  std::optional<std::string> text = tv::FileUtils::shared().getStringFromFile(spec.name);
  if (!text)
    return; // reported with the files
  TiXmlDocument doc;
  std::string problem;
  if (!parseXml(doc, *text, TIXML_ENCODING_UTF8, spec.name, problem)) {
    report.problem(problem); // the other checks leave the file alone
    return;
  }
  const TiXmlElement *root = resourcesOf(report, doc, spec.name);
  if (!root)
    return;
  int previousKey = std::numeric_limits<int>::min();
  std::map<int, int> rowsOfKey;
  for (const TiXmlNode *node = root->FirstChild(); node; node = node->NextSibling()) {
    std::string where = xmlPlace(spec.name, node->Row(), node->Column());
    std::optional<int> key = checkRow(report, spec, *node, where);
    if (!key)
      continue;
    report.check(*key >= previousKey, where, "rows must be grouped by key in ascending order");
    previousKey = std::max(previousKey, *key);
    int number = ++rowsOfKey[*key];
    if (spec.stageRows) {
      const char *id = node->ToElement()->Attribute("ID");
      report.check(id && std::atoi(id) == number, where,
                   "ID must be " + std::to_string(number) + ", its place in the map");
    }
  }
  if (!spec.stageRows)
    return;
  for (const auto &[key, rows] : rowsOfKey)
    report.check(key >= 1 && key <= kMapCount, spec.name, "key " + std::to_string(key) + " is no map 1..13");
  for (int map = 1; map <= kMapCount; ++map)
    report.check(rowsOfKey[map] == kStagesPerMap[map - 1], std::string(spec.name) + ": " + mapName(map),
                 std::to_string(rowsOfKey[map]) + " rows, the map has " +
                     std::to_string(kStagesPerMap[map - 1]) + " stages");
}

} // namespace

// The lists folder is not needed here; the parameter keeps the signature that main's table of
// checks calls through.
void checkXmlShape(Report &report, const std::string &) {
  for (const XmlFile &file : kXmlFiles)
    checkXmlFile(report, file);
}

} // namespace contentcheck
