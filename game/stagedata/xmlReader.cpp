#include "game/stagedata/xmlReader.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/stagedata/XmlDepth.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <tinyxml.h>

namespace {

const char *const kPlotAttributes[] = {"ID",   "str",  "stra", "strb", "strc",
                                       "strd", "stre", "strf", "strg", "strh"};

// Calls visit(row, index, key) for every row of `text`, the contents of `file`. Text that
// does not parse, or has no "resources", has no rows.
template <class Visit>
void forEachRow(const char *file, const std::string &text, TiXmlEncoding encoding, Visit visit) {
  TiXmlDocument doc;
  std::string problem;
  if (!parseXml(doc, text, encoding, file, problem)) {
    tv::log("xml: %s (the file cannot be read)", problem.c_str());
    return;
  }
  TiXmlNode *resources = doc.FirstChild("resources");
  if (!resources)
    return;
  int index = 0;
  for (TiXmlElement *row = resources->FirstChildElement(); row; row = row->NextSiblingElement(), ++index) {
    const char *keyText = row->GetText();
    if (!keyText)
      tv::log("xml: %s row %d has no key; it counts as key 0", file, index);
    visit(*row, index, std::atoi(keyText ? keyText : ""));
  }
}

// Calls visit(row, index) for every row whose key is `key`. A missing file has no rows.
template <class Visit> void forEachRow(int key, const char *file, TiXmlEncoding encoding, Visit visit) {
  std::optional<std::string> text = tv::FileUtils::shared().getStringFromFile(file);
  if (!text)
    return;
  forEachRow(file, *text, encoding, [&](const TiXmlElement &row, int index, int rowKey) {
    if (rowKey == key)
      visit(row, index);
  });
}

// A missing attribute reads as empty (so 0 for every consumer) rather than dropping the
// row, which would shift every later stage onto the wrong save row.
void appendAttributes(std::vector<std::string> &list, const TiXmlElement &row, int index, const char *file,
                      std::span<const char *const> names) {
  for (const char *name : names) {
    const char *value = row.Attribute(name);
    if (!value)
      tv::log("xml: %s row %d has no attribute %s; read as empty", file, index, name);
    list.emplace_back(value ? value : "");
  }
}

} // namespace

std::vector<std::string> xmlReader::getxmlData(int key, const char *file) {
  forEachRow(key, file, TIXML_DEFAULT_ENCODING, [&](const TiXmlElement &row, int index) {
    appendAttributes(m_vCommon, row, index, file, kStageAttributes);
  });
  return m_vCommon;
}

std::vector<std::string> xmlReader::getxmlData2(int key, const char *file) {
  forEachRow(key, file, TIXML_DEFAULT_ENCODING, [&](const TiXmlElement &row, int index) {
    appendAttributes(m_vCommon, row, index, file, std::span(kStageAttributes, 8));
  });
  return m_vCommon;
}

std::vector<std::string> xmlReader::getxmlPlotData(int key, const char *file) {
  forEachRow(key, file, TIXML_ENCODING_UTF8, [&](const TiXmlElement &row, int index) {
    appendAttributes(m_vPlot, row, index, file, kPlotAttributes);
  });
  return m_vPlot;
}

int xmlReader::getxmlDataCount(int key, const char *file) {
  // The rows of every key, counted in one parse and kept with the text they came from:
  // the save's creation counts the stages of each map in the same file in turn.
  struct Counts {
    std::string file, text;
    std::map<int, int> byKey;
  };
  static Counts last;
  std::optional<std::string> text = tv::FileUtils::shared().getStringFromFile(file);
  if (!text)
    return 0;
  if (last.file != file || last.text != *text) {
    last = {file, std::move(*text), {}};
    forEachRow(file, last.text, TIXML_DEFAULT_ENCODING,
               [](const TiXmlElement &, int, int rowKey) { ++last.byKey[rowKey]; });
  }
  auto found = last.byKey.find(key);
  return found == last.byKey.end() ? 0 : found->second;
}
