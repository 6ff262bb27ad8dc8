// The reader of the row files under "xml/": each file parsed once, the rows of a key and the
// attributes asked for.
#include "game/stagedata/xmlReader.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"
#include "game/stagedata/XmlDepth.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <tinyxml.h>

namespace {

const char *const kPlotAttributes[] = {"ID",   "str",  "stra", "strb", "strc",
                                       "strd", "stre", "strf", "strg", "strh"};

// One row of a file: its key (the row's text as a number) and its attributes in order.
struct Row {
  int key = 0;
  std::vector<std::pair<std::string, std::string>> attributes;

  const char *attribute(const char *name) const {
    for (const auto &[n, value] : attributes)
      if (n == name)
        return value.c_str();
    return nullptr;
  }
};

// A file's rows as they were read from `text`, with what was wrong with it.
struct ParsedFile {
  std::string file, text;
  TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING;
  std::vector<std::string> problems; // logged at every read, as a parse of the text would
  std::vector<Row> rows;
};

// Text that does not parse, or has no "resources", has no rows.
void parseRows(ParsedFile &parsed) {
  const char *file = parsed.file.c_str();
  TiXmlDocument doc;
  std::string problem;
  if (!parseXml(doc, parsed.text, parsed.encoding, file, problem)) {
    parsed.problems.push_back(tv::format("xml: %s (the file cannot be read)", problem.c_str()));
    return;
  }
  TiXmlNode *resources = doc.FirstChild("resources");
  if (!resources)
    return;
  int index = 0;
  for (TiXmlElement *row = resources->FirstChildElement(); row; row = row->NextSiblingElement(), ++index) {
    const char *keyText = row->GetText();
    if (!keyText)
      parsed.problems.push_back(tv::format("xml: %s row %d has no key; it counts as key 0", file, index));
    Row &read = parsed.rows.emplace_back();
    read.key = std::atoi(keyText ? keyText : "");
    for (const TiXmlAttribute *a = row->FirstAttribute(); a; a = a->Next())
      read.attributes.emplace_back(a->Name(), a->Value());
  }
}

// The rows of `file` as it reads now, or null when it is missing. The stage files are read
// many times a stage start: each text is parsed once and kept until the file changes.
const ParsedFile *rowsOf(const char *file, TiXmlEncoding encoding) {
  static std::vector<ParsedFile> parsedFiles;
  std::optional<std::string> text = tv::FileUtils::shared().getStringFromFile(file);
  if (!text)
    return nullptr;
  auto kept = std::find_if(parsedFiles.begin(), parsedFiles.end(), [&](const ParsedFile &parsed) {
    return parsed.file == file && parsed.encoding == encoding;
  });
  if (kept == parsedFiles.end() || kept->text != *text) {
    ParsedFile parsed{file, std::move(*text), encoding, {}, {}};
    parseRows(parsed);
    if (kept == parsedFiles.end())
      kept = parsedFiles.insert(parsedFiles.end(), std::move(parsed));
    else
      *kept = std::move(parsed);
  }
  for (const std::string &problem : kept->problems)
    tv::log("%s", problem.c_str());
  return &*kept;
}

// Calls visit(row, index) for every row whose key is `key`. A missing file has no rows.
template <class Visit> void forEachRow(int key, const char *file, TiXmlEncoding encoding, Visit visit) {
  const ParsedFile *parsed = rowsOf(file, encoding);
  if (!parsed)
    return;
  for (std::size_t index = 0; index < parsed->rows.size(); ++index)
    if (parsed->rows[index].key == key)
      visit(parsed->rows[index], static_cast<int>(index));
}

// A missing attribute reads as empty (so 0 for every consumer) rather than dropping the
// row, which would shift every later stage onto the wrong save row.
void appendAttributes(std::vector<std::string> &list, const Row &row, int index, const char *file,
                      std::span<const char *const> names) {
  for (const char *name : names) {
    const char *value = row.attribute(name);
    if (!value)
      tv::log("xml: %s row %d has no attribute %s; read as empty", file, index, name);
    list.emplace_back(value ? value : "");
  }
}

} // namespace

std::vector<std::string> xmlReader::getxmlData(int key, const char *file) {
  forEachRow(key, file, TIXML_DEFAULT_ENCODING, [&](const Row &row, int index) {
    appendAttributes(m_vCommon, row, index, file, kStageAttributes);
  });
  return m_vCommon;
}

std::vector<std::string> xmlReader::getxmlData2(int key, const char *file) {
  forEachRow(key, file, TIXML_DEFAULT_ENCODING, [&](const Row &row, int index) {
    appendAttributes(m_vCommon, row, index, file, std::span(kStageAttributes, 8));
  });
  return m_vCommon;
}

std::vector<std::string> xmlReader::getxmlPlotData(int key, const char *file) {
  forEachRow(key, file, TIXML_ENCODING_UTF8, [&](const Row &row, int index) {
    appendAttributes(m_vPlot, row, index, file, kPlotAttributes);
  });
  return m_vPlot;
}

int xmlReader::getxmlDataCount(int key, const char *file) {
  const ParsedFile *parsed = rowsOf(file, TIXML_DEFAULT_ENCODING);
  if (!parsed)
    return 0;
  return static_cast<int>(std::count_if(parsed->rows.begin(), parsed->rows.end(),
                                        [key](const Row &row) { return row.key == key; }));
}
