// The layouts of expected-layouts.txt: each loads, and has every widget the screens look up,
// of the type they use it as.
#include "tools/content-check/Checks.h"
#include "tools/content-check/NameList.h"

#include "engine/base/Ptr.h"
#include "engine/base/Ref.h"
#include "engine/res/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIHelper.h"

#include <algorithm>
#include <sstream>

namespace contentcheck {

namespace {

using tv::ui::Widget;

// The type of a widget as layout files name it.
std::string typeName(Widget *w) {
  using namespace tv::ui;
  if (dynamic_cast<PageView *>(w))
    return "PageView";
  if (dynamic_cast<ScrollView *>(w))
    return "ScrollView";
  if (dynamic_cast<Layout *>(w))
    return "Panel";
  if (dynamic_cast<Button *>(w))
    return "Button";
  if (dynamic_cast<CheckBox *>(w))
    return "CheckBox";
  if (dynamic_cast<ImageView *>(w))
    return "ImageView";
  if (dynamic_cast<TextAtlas *>(w))
    return "TextAtlas";
  if (dynamic_cast<TextField *>(w))
    return "TextField";
  if (dynamic_cast<Text *>(w))
    return "Text";
  if (dynamic_cast<LoadingBar *>(w))
    return "LoadingBar";
  return "Widget";
}

bool isTag(const std::string &step) {
  return !step.empty() && step.size() < 10 && step.find_first_not_of("0123456789") == std::string::npos;
}

// The widget at a path: each step, inside the widget the step before found, is a tag, "@N"
// (page N of a page view) or a name, looked up depth first as the screens do.
Widget *widgetAt(Widget *root, const std::string &path) {
  Widget *at = root;
  std::istringstream steps(path);
  for (std::string step; at && std::getline(steps, step, '/');) {
    if (step.size() > 1 && step[0] == '@' && isTag(step.substr(1))) {
      auto *pages = dynamic_cast<tv::ui::PageView *>(at);
      at = pages ? pages->getPage(std::stoi(step.substr(1))) : nullptr;
    } else if (isTag(step)) {
      at = tv::ui::seekWidgetByTag(at, std::stoi(step));
    } else {
      at = tv::ui::seekWidgetByName(at, step);
    }
  }
  return at;
}

// A scroll view's children stand in its inner container.
size_t childCount(Widget *w) {
  if (auto *view = dynamic_cast<tv::ui::ScrollView *>(w))
    return view->getInnerContainer()->getChildrenCount();
  return w->getChildrenCount();
}

// One KIND:PATH:TYPE (or children:PATH:N) entry of a layout.
void checkWidget(Report &report, Widget *root, const std::string &file, const std::string &entry,
                 const std::string &where) {
  size_t first = entry.find(':'), last = entry.rfind(':');
  std::string kind = entry.substr(0, first);
  std::string path = first == last ? "" : entry.substr(first + 1, last - first - 1);
  std::string type = entry.substr(last + 1);
  std::string lastStep = path.substr(path.rfind('/') + 1);
  bool wellFormed =
      !path.empty() && (kind == "children" ? isTag(type) : kind == (isTag(lastStep) ? "tag" : "name"));
  if (!report.check(wellFormed, where, "cannot read '" + entry + "'"))
    return;
  Widget *w = widgetAt(root, path);
  if (!report.check(w != nullptr, file,
                    std::string(kind == "tag" ? "no widget tagged '" : "no widget named '") + path + "'"))
    return;
  if (kind == "children")
    report.check(childCount(w) == std::stoul(type), file,
                 "widget '" + path + "' has " + std::to_string(childCount(w)) + " children, not " + type);
  else
    report.check(typeName(w) == type, file, "widget '" + path + "' is a " + typeName(w) + ", not a " + type);
}

void checkLayout(Report &report, const ListLine &line) {
  const std::string &file = line.words[0];
  LogLines log;
  tv::Ptr<Widget> root(tv::ui::LayoutReader::load(file));
  std::vector<std::string> said = log.take();
  if (!root) {
    report.problem(file, "does not load" + (said.empty() ? std::string() : " (" + said.front() + ")"));
    return;
  }
  // Pictures a loading layout misses are reported with the files.
  for (size_t i = 1; i < line.words.size(); ++i) {
    std::optional<std::vector<std::string>> entries = expandFamilies(line.words[i]);
    if (!report.check(entries.has_value(), line.where, "ill-formed family in '" + line.words[i] + "'"))
      continue;
    for (const std::string &entry : *entries)
      checkWidget(report, root.get(), file, entry, line.where);
  }
}

} // namespace

void checkLayouts(Report &report, const std::string &lists) {
  std::string path = lists + "/expected-layouts.txt";
  std::optional<std::vector<ListLine>> lines = readList(path);
  if (!report.check(lines.has_value(), path, "cannot be read"))
    return;
  for (const ListLine &line : *lines) {
    checkLayout(report, line);
    tv::AutoreleasePool::shared().drain();
  }
  tv::SpriteFrameCache::shared().removeAll();
}

} // namespace contentcheck
