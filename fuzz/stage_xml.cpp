// The stage, goal and dialogue files through the reader (both encodings), and the nesting scan
// checked against the tree TinyXML really builds.
#include "fuzz/FuzzInput.h"
#include "game/stagedata/XmlDepth.h"
#include "game/stagedata/xmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::writeInput("xml/check_point.xml", data, size);
  xmlReader reader;
  reader.getxmlData(1, "xml/check_point.xml");
  reader.getxmlPlotData(1, "xml/check_point.xml");

  // What the scan lets through must not make TinyXML go deeper than the scan allows.
  std::string text = fuzz::text(data, size);
  if (xmlNestingProblem(text.c_str()).empty()) {
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (xmlTreeDepth(doc) > kMaxXmlDepth)
      std::abort();
  }
  return 0;
}
