// Both languages: every picture with words (text-pictures.txt, written by artgen) exists and
// loads in each, at the same size where the Chinese one has a size of its own to keep, and
// every story file has its English version with the same rows.
#include "tools/content-check/Checks.h"

#include "engine/res/FileUtils.h"
#include "engine/res/Texture2D.h"
#include "engine/res/TextureCache.h"
#include "game/stagedata/XmlDepth.h"

#include <algorithm>
#include <sstream>

namespace contentcheck {

namespace {

// The rows of a story file with their words left out: element, every other attribute and the
// text, in order.
std::vector<std::string> rowsOf(const std::string &file, const std::vector<std::string> &words,
                                std::string &problem) {
  std::optional<std::string> text = tv::FileUtils::shared().getStringFromFile(file);
  if (!text) {
    problem = "cannot be read";
    return {};
  }
  TiXmlDocument doc;
  if (!parseXml(doc, *text, TIXML_ENCODING_UTF8, file, problem))
    return {};
  std::vector<std::string> rows;
  if (const TiXmlElement *root = doc.RootElement())
    for (const TiXmlElement *row = root->FirstChildElement(); row; row = row->NextSiblingElement()) {
      std::string shape = row->Value();
      for (const TiXmlAttribute *a = row->FirstAttribute(); a; a = a->Next())
        if (std::find(words.begin(), words.end(), a->Name()) == words.end())
          shape += std::string(" ") + a->Name() + "=" + a->Value();
      rows.push_back(shape + " " + (row->GetText() ? row->GetText() : ""));
    }
  return rows;
}

} // namespace

void checkLanguages(Report &report, const std::string &) {
  tv::FileUtils &files = tv::FileUtils::shared();
  std::optional<std::string> list = files.getStringFromFile("text-pictures.txt");
  if (!report.check(list.has_value(), "text-pictures.txt",
                    "missing: the asset folder was not made by artgen"))
    return;
  std::istringstream names(*list);
  for (std::string name; std::getline(names, name);) {
    if (!report.check(loadsAsPicture(name), name, "has words but no Chinese picture") ||
        !report.check(loadsAsPicture("en/" + name), name, "has words but no English picture"))
      continue;
    tv::TextureCache &cache = tv::TextureCache::shared();
    tv::Texture2D *chinese = cache.addImage(name), *english = cache.addImage("en/" + name);
    // A dialogue line or a button keeps its size in every language; a word picture grows with
    // its words, and the layouts place it by its centre.
    bool fixed = name.rfind("UI/dialogue/ploat/", 0) == 0 || name.find("btn_") != std::string::npos;
    if (fixed)
      report.check(chinese->pixelsWide() == english->pixelsWide() &&
                       chinese->pixelsHigh() == english->pixelsHigh(),
                   name, "is not the same size in English");
    cache.removeTextureForKey(name);
    cache.removeTextureForKey("en/" + name);
  }
  // Each story file and the attributes that hold its words.
  const std::pair<std::string, std::vector<std::string>> stories[] = {
      {"xml/juqing.xml", {"strc"}}, {"xml/story_id.xml", {"str"}}, {"xml/study.xml", {"stra", "strb"}}};
  for (const auto &[story, words] : stories) {
    std::string problem;
    // A Chinese file that does not parse is named, with its line, by the file shape check.
    std::vector<std::string> chinese = rowsOf(story, words, problem);
    if (!problem.empty())
      continue;
    std::vector<std::string> english = rowsOf("en/" + story, words, problem);
    if (!problem.empty())
      report.problem(problem.find(':') == std::string::npos ? "en/" + story + ": " + problem : problem);
    else
      report.check(english == chinese, std::string("en/") + story,
                   "does not have the same rows as " + std::string(story));
  }
}

} // namespace contentcheck
