#include "tools/content-check/XmlRows.h"

#include "engine/res/FileUtils.h"

#include <tinyxml.h>

#include <cstdlib>

namespace contentcheck {

const std::string &XmlRow::text(const std::string &attribute) const {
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
  doc.Parse(tv::FileUtils::shared().getStringFromFile(file).value_or("").c_str(), nullptr,
            TIXML_ENCODING_UTF8);
  const TiXmlElement *root = doc.Error() ? nullptr : doc.FirstChildElement("resources");
  for (const TiXmlElement *e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    if (!e->GetText())
      continue;
    XmlRow row{e->Row(), std::atoi(e->GetText()), {}};
    for (const TiXmlAttribute *a = e->FirstAttribute(); a; a = a->Next())
      row.values[a->Name()] = a->Value();
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace contentcheck
