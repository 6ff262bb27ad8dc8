// The check that a stage's rows in the stage files read as written, with the first problem's
// place.
#include "game/stagedata/StageRows.h"

#include "engine/res/FileUtils.h"
#include "game/stagedata/XmlDepth.h"
#include "game/stagedata/xmlReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tinyxml.h>

namespace {

struct StageFile {
  const char *name;
  int attributes; // the first this many of kStageAttributes
};
// The counts equal the fields LoadMapMessage packs into each record, so they must change together.
// The order decides which file's problem is reported first.
const StageFile kStageFiles[] = {{"xml/check_point.xml", 14}, {"xml/task_set.xml", 14}, {"xml/set.xml", 8}};

std::string parsedRowProblem(const StageFile &file, const std::string &text, int map, int stage) {
  TiXmlDocument doc;
  std::string problem;
  if (!parseXml(doc, text, TIXML_DEFAULT_ENCODING, file.name, problem))
    return problem;
  const TiXmlNode *resources = doc.FirstChild("resources");
  int seen = 0;
  for (const TiXmlElement *row = resources ? resources->FirstChildElement() : nullptr; row;
       row = row->NextSiblingElement()) {
    // A row's text is its map number, and `seen` grows only on rows of the wanted map. With row
    // texts 1, 2, 1, stage 2 of map 1 is the third row. A row without text counts as map 0.
    if (std::atoi(row->GetText() ? row->GetText() : "") != map || ++seen != stage)
      continue;
    for (int i = 0; i < file.attributes; ++i) {
      const char *name = kStageAttributes[i];
      const char *value = row->Attribute(name);
      if (!value)
        return xmlPlace(file.name, row->Row(), row->Column()) + ": the row of stage " + std::to_string(map) +
               ":" + std::to_string(stage) + " has no attribute " + name;
      if (!IsDecimalInteger(value)) {
        const TiXmlAttribute *a = row->FirstAttribute();
        // Finds the attribute again for its own line and column; it is there, since
        // Attribute(name) returned a value.
        while (a && std::strcmp(a->Name(), name) != 0)
          a = a->Next();
        return xmlPlace(file.name, a->Row(), a->Column()) + ": attribute " + name + " is \"" + value +
               "\", not a decimal integer";
      }
    }
    return "";
  }
  return std::string(file.name) + ": map " + std::to_string(map) + " has no row for stage " +
         std::to_string(stage);
}

// Every stage start asks: a file's answers are kept while its text stays the same.
std::string rowProblem(const StageFile &file, int map, int stage) {
  // One file's text and the answers worked out from it, keyed by map and stage.
  struct Answers {
    std::string text;
    std::map<std::pair<int, int>, std::string> problems;
  };
  static std::map<std::string, Answers> checked;
  std::optional<std::string> text = tv::FileUtils::shared().getStringFromFile(file.name);
  if (!text)
    return std::string(file.name) + ": missing";
  Answers &answers = checked[file.name];
  // Changed text drops all the file's answers at once, since any row may have moved.
  if (answers.text != *text)
    answers = {std::move(*text), {}};
  // Only a new key is parsed for. A stage without problems is kept too, as "", so asking again
  // costs no parse.
  auto [kept, fresh] = answers.problems.try_emplace({map, stage});
  if (fresh)
    kept->second = parsedRowProblem(file, answers.text, map, stage);
  return kept->second;
}

} // namespace

bool IsDecimalInteger(const char *text) {
  // A lone "-" leaves no digits and fails. "+5" and " 5" fail as well, though strtol would take
  // them.
  const char *digits = *text == '-' ? text + 1 : text;
  if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits))
    return false;
  // strtol reports overflow through errno but never clears it, so an older error would reject a
  // good number.
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  // Where long is 64 bits, 3000000000 passes strtol and only the INT_MAX test stops it.
  return errno == 0 && value >= INT_MIN && value <= INT_MAX;
}

std::string StageRowsProblem(int map, int stage) {
  for (const StageFile &file : kStageFiles)
    if (std::string problem = rowProblem(file, map, stage); !problem.empty())
      return problem;
  return "";
}
