#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace tv::ui {

// The first widget with that name (or tag) in the tree under `root`, `root`
// itself included: depth first, children in their order, through any node
// (a scroll view's inner container too). Null when there is none.
Widget *seekWidgetByName(Node *root, const std::string &name);
Widget *seekWidgetByTag(Node *root, int tag);

} // namespace tv::ui
