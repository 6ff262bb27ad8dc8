/*
 * Finds a widget by name or tag through one recursive search, which takes the test as a parameter.
 * A node that is not a widget cannot match, but its children are still searched.
 */
#include "engine/ui/UIHelper.h"

namespace tv::ui {

namespace {

template <class Match> Widget *seek(Node *node, const Match &match) {
  if (!node)
    return nullptr;
  if (auto *widget = dynamic_cast<Widget *>(node); widget && match(*widget))
    return widget;
  for (Node *child : node->getChildren())
    if (Widget *found = seek(child, match))
      return found;
  return nullptr;
}

} // namespace

Widget *seekWidgetByName(Node *root, const std::string &name) {
  return seek(root, [&](const Widget &widget) { return widget.getName() == name; });
}

Widget *seekWidgetByTag(Node *root, int tag) {
  return seek(root, [&](const Widget &widget) { return widget.getTag() == tag; });
}

} // namespace tv::ui
