// Pictures drawn from the story files: the dialogue texts, the speakers' name plates and the
// tutorial pages.
#include "tools/artgen/Story.h"

#include "game/stage/GamePlot.h"
#include "game/stagedata/XmlDepth.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace artgen {

namespace {

// Turns one generator entry and the text of a story XML file into the entries for the single
// pictures to draw. isStoryGenerator recognises the recipe and names its default file;
// storyEntries then reads the XML into rows, drops incomplete ones and derives one entry per
// picture from the generator's own. Dialogue rows first go through readDialogueLines, which works
// out each picture's path by numbering the rows in file order. Warnings collect in the caller's
// list, and a bad row is skipped while the rest go on.
struct Row {
  int line;
  std::string key;
  std::map<std::string, std::string> attributes;
  // A missing attribute reads as an empty string, so optional ones need no check first. The string
  // is static because a reference to it is returned.
  const std::string &operator[](const std::string &name) const {
    static const std::string kNone;
    auto it = attributes.find(name);
    return it == attributes.end() ? kNone : it->second;
  }
};

std::vector<Row> readRows(const std::string &xml, std::vector<std::string> &warnings) {
  std::vector<Row> rows;
  TiXmlDocument doc;
  std::string problem;
  // Broken XML gives a warning and no rows, while a document without a "resources" root gives no
  // rows silently.
  if (!parseXml(doc, xml, TIXML_ENCODING_UTF8, "line", problem)) {
    warnings.push_back("does not parse at " + problem);
    return rows;
  }
  TiXmlNode *root = doc.FirstChild("resources");
  if (!root)
    return rows;
  for (TiXmlElement *e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    // GetText returns null for an element without text, which must not reach std::string.
    Row row{e->Row(), e->GetText() ? e->GetText() : "", {}};
    for (TiXmlAttribute *a = e->FirstAttribute(); a; a = a->Next())
      row.attributes[a->Name()] = a->Value();
    rows.push_back(std::move(row));
  }
  return rows;
}

// Tests presence only, so an empty value passes; just the first missing name is reported.
bool hasAll(const Row &r, std::initializer_list<const char *> names, std::vector<std::string> &warnings) {
  for (const char *n : names)
    if (!r.attributes.count(n)) {
      warnings.push_back("row on line " + std::to_string(r.line) + " lacks \"" + n + "\"; skipped");
      return false;
    }
  return true;
}

Entry derived(const Entry &spec, const std::string &path, const std::string &recipe) {
  Entry e{path, recipe, {}, "", spec.origin};
  // Settings given once on the generator entry are copied to each picture, apart from "xml".
  for (const auto &[key, value] : spec.params.all())
    if (key != "xml")
      e.params.set(key, value);
  return e;
}

} // namespace

int dialogueFolder(int group, int stage) {
  // The range is checked before the cast to DialogueFolderCode. Text that is no number becomes 0
  // through atoi and is refused here too; readDialogueLines skips rows that get a negative folder.
  if (group < 1 || group > 13)
    return -1;
  return DialogueFolder(DialogueFolderCode(group), stage);
}

std::vector<DialogueLine> readDialogueLines(const std::string &xml, std::vector<std::string> &warnings) {
  std::vector<DialogueLine> lines;
  std::vector<Row> rows;
  for (Row &r : readRows(xml, warnings))
    if (hasAll(r, {"ID", "stra", "strb", "strc"}, warnings))
      rows.push_back(std::move(r));
  // Numbering runs per group, stage and moment; closing lines count on after the openings.
  std::map<std::pair<int, int>, int> openings;
  // The openings are counted in a pass of their own, because a closing line's number needs the
  // full count even if some openings come later in the file.
  for (const Row &r : rows)
    if (std::atoi(r["strb"].c_str()) == 0)
      ++openings[{std::atoi(r.key.c_str()), std::atoi(r["ID"].c_str())}];
  std::map<std::tuple<int, int, int>, int> seen;
  std::map<std::string, std::string> byPath;
  for (const Row &r : rows) {
    int group = std::atoi(r.key.c_str()), stage = std::atoi(r["ID"].c_str());
    int speaker = std::atoi(r["stra"].c_str()), moment = std::atoi(r["strb"].c_str());
    int folder = dialogueFolder(group, stage);
    if (folder < 0 || (moment != 0 && moment != 1))
      continue;
    // With 4 opening lines in a stage, its first closing line is number 1 + 4 = 5, so speaker 7
    // gets "7_5.png" in the stage's folder. The count also advances for rows dropped below as
    // duplicates, which keeps later numbers in place.
    int number = ++seen[{group, stage, moment}] + (moment == 1 ? openings[{group, stage}] : 0);
    DialogueLine line{std::to_string(folder) + "/" + std::to_string(speaker) + "_" + std::to_string(number) +
                          ".png",
                      r["strc"],
                      group,
                      stage,
                      speaker,
                      moment,
                      number};
    // The file may name the picture too (strd); the game finds it by the rule above.
    const std::string &named = r["strd"];
    // A differing name only causes a warning; the computed path is still used.
    if (!named.empty() && named != "UI/dialogue/ploat/" + line.path)
      warnings.push_back("line on line " + std::to_string(r.line) + " names " + named +
                         " but the game shows " + "UI/dialogue/ploat/" + line.path);
    // Numbers are unique within a stage, so a path can repeat only when two stages map to the same
    // folder. The first text wins, and a repeat with the same text is dropped without a warning.
    auto [it, fresh] = byPath.emplace(line.path, line.text);
    if (!fresh) {
      if (it->second != line.text)
        warnings.push_back("line on line " + std::to_string(r.line) + " shares the picture " + line.path +
                           " with another line; the first one is drawn");
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string namePlate(int speaker) {
  return DialogueNamePlate(speaker);
}

// defaultFile is set only when the recipe is known and is left as it was otherwise.
bool isStoryGenerator(const std::string &recipe, std::string &defaultFile) {
  static const std::map<std::string, std::string> kFiles = {{"dialogue-text", "xml/juqing.xml"},
                                                            {"name-plates", "xml/story_id.xml"},
                                                            {"tutorial-pages", "xml/study.xml"}};
  auto it = kFiles.find(recipe);
  if (it == kFiles.end())
    return false;
  defaultFile = it->second;
  return true;
}

// The warnings list is appended to, not cleared. A recipe that matches no branch gives an empty
// list.
std::vector<Entry> storyEntries(const Entry &spec, const std::string &xml,
                                std::vector<std::string> &warnings) {
  std::vector<Entry> out;
  if (spec.recipe == "dialogue-text") {
    for (const DialogueLine &line : readDialogueLines(xml, warnings)) {
      Entry e = derived(spec, spec.path + "/" + line.path, "dialogue-line");
      e.params.set("text", line.text);
      out.push_back(std::move(e));
    }
  } else if (spec.recipe == "name-plates") {
    for (const Row &r : readRows(xml, warnings))
      if (hasAll(r, {"ID", "str"}, warnings)) {
        std::string plate = namePlate(std::atoi(r["ID"].c_str()));
        if (plate.empty()) {
          warnings.push_back("speaker " + r["ID"] + " on line " + std::to_string(r.line) +
                             " has no name plate in the game");
          continue;
        }
        if (!r["stra"].empty() && r["stra"] != plate)
          warnings.push_back("speaker " + r["ID"] + " names " + r["stra"] + " but the game shows " + plate);
        // The plate is used as the whole path here, whereas dialogue lines are placed under
        // spec.path.
        Entry e = derived(spec, plate, "ribbon");
        e.params.set("text", r["str"]);
        out.push_back(std::move(e));
      }
  } else if (spec.recipe == "tutorial-pages") {
    std::vector<Row> rows = readRows(xml, warnings);
    std::map<std::string, int> pages;
    // Rows are counted per key before any entry is made, since even the first page shows the
    // total: ID 2 under a key with 3 rows becomes "2/3".
    for (const Row &r : rows)
      ++pages[r.key];
    for (const Row &r : rows)
      if (hasAll(r, {"ID", "str", "stra", "strb", "strc"}, warnings)) {
        Entry e = derived(spec, r["str"], "tutorial");
        e.params.set("title", r["stra"]);
        e.params.set("text", r["strb"]);
        e.params.set("scene", r["strc"]);
        e.params.set("page", r["ID"] + "/" + std::to_string(pages[r.key]));
        out.push_back(std::move(e));
      }
  }
  return out;
}

} // namespace artgen
