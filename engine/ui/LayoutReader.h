#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace tv::ui {

// Builds widget trees from our JSON layout files (format: assets/README.md, "UI layouts").
class LayoutReader {
public:
  // The root widget of a layout file such as "UI/quit.json", autoreleased; each
  // call builds a fresh tree. Null, with one log line naming the file and the
  // problem, when the file is missing, is not JSON, or is not a valid layout.
  // A missing picture is not such a problem: the caches log it and the widget
  // goes without.
  static Widget *load(const std::string &file);
};

} // namespace tv::ui
