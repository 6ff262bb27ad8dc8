// The rows of a file under "xml/" as they stand in the file.
#include "tools/content-check/XmlRows.h"

#include "engine/res/FileUtils.h"
#include "game/stagedata/XmlDepth.h"

#include <tinyxml.h>

#include <cstdlib>

namespace contentcheck {

// Parses a file under "xml/" and turns its keyed elements into rows of attribute texts, or only
// tells whether it parses. readRows() and readsAsXml() each read and parse the file anew, taking
// an unreadable file as empty text. XmlRow lookups give empty text, and so 0, for a missing
// attribute.
const std::string &XmlRow::text(const std::string &attribute) const {
  // Static, so the reference returned for a missing attribute stays valid after the call.
  static const std::string none;
  auto found = values.find(attribute);
  return found == values.end() ? none : found->second;
}

int XmlRow::number(const std::string &attribute) const {
  return std::atoi(text(attribute).c_str());
}

std::vector<XmlRow> readRows(const std::string &file) {
  std::vector<XmlRow> rows;
  TiXmlDocument doc;
  std::string problem; // reported by the file's own check
  bool parsed = parseXml(doc, tv::FileUtils::shared().getStringFromFile(file).value_or(""),
                         TIXML_ENCODING_UTF8, file, problem);
  const TiXmlElement *root = parsed ? doc.FirstChildElement("resources") : nullptr;
  for (const TiXmlElement *e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    // An element without text has no key; text that is no number becomes key 0.
    if (!e->GetText())
      continue;
    XmlRow row{xmlPlace(file, e->Row(), e->Column()), e->Row(), std::atoi(e->GetText()), {}};
    for (const TiXmlAttribute *a = e->FirstAttribute(); a; a = a->Next())
      row.values[a->Name()] = a->Value();
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace contentcheck

namespace contentcheck {

bool readsAsXml(const std::string &file) {
  TiXmlDocument doc;
  std::string problem;
  return parseXml(doc, tv::FileUtils::shared().getStringFromFile(file).value_or(""), TIXML_ENCODING_UTF8,
                  file, problem);
}

} // namespace contentcheck
