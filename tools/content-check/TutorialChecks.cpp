// The tutorial pages (assets/xml/README.md, "Tutorials"): the game shows tutorial n before a
// stage when its first page exists, so exactly the pages of "xml/study.xml" may exist.
#include "tools/content-check/Checks.h"
#include "tools/content-check/XmlRows.h"

#include "engine/res/FileUtils.h"

#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

namespace {

const char kTutorialFile[] = "xml/study.xml";

// The tutorial numbers that belong to a stage: the stage number on map 1, + 15 on map 3,
// + 20 on map 4.
bool isTutorialNumber(int n) {
  return (n >= 1 && n <= 10) || (n >= 16 && n <= 20) || (n >= 21 && n <= 30);
}

std::string pagePicture(int tutorial, int page) {
  return "study/study_content" + std::to_string(tutorial) + "_" + std::to_string(page) + "_icon.png";
}

} // namespace

void checkTutorials(Report &report, const std::string &) {
  if (!readsAsXml(kTutorialFile))
    return;
  std::map<int, int> pages;
  std::set<std::string> pictures;
  for (const XmlRow &row : readRows(kTutorialFile)) {
    const std::string &where = row.where;
    report.check(isTutorialNumber(row.key), where,
                 "key " + std::to_string(row.key) + " is no tutorial of a stage (1..10, 16..20, 21..30)");
    int page = ++pages[row.key];
    report.check(row.number("ID") == page, where,
                 "ID must be " + std::to_string(page) + ", the page's place");
    std::string picture = pagePicture(row.key, page);
    report.check(row.text("str") == picture, where,
                 "str is '" + row.text("str") + "', the game shows '" + picture + "'");
    report.check(loadsAsPicture(picture), where, "no page picture '" + picture + "'");
    pictures.insert(picture);
  }
  // Any other page would show on stages that have nothing to teach.
  std::filesystem::path folder =
      std::filesystem::path(tv::FileUtils::shared().searchPaths().front()) / "study";
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = "study/" + entry.path().filename().string();
    if (name.starts_with("study/study_content"))
      report.check(pictures.contains(name), name,
                   std::string("a tutorial page that ") + kTutorialFile + " does not list");
  }
}

} // namespace contentcheck
