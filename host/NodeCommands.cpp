// Finding what a script names on screen, by node name or tag path: the point a tap lands on,
// and whether the target is visible.
#include "host/NodeCommands.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"
#include "host/ScriptRunner.h"

namespace {

// The whole step must be a decimal number: "12" and "-1" are tags, "12a" is a name. An empty step
// needs its own test, since strtol stops at its terminator just as after a full number.
bool isTag(const std::string &step, int &tag) {
  char *end = nullptr;
  long value = std::strtol(step.c_str(), &end, 10);
  if (step.empty() || *end)
    return false;
  tag = static_cast<int>(value);
  return true;
}

// A numeric step is compared with tags alone, so a node named "12" is not found by that name.
bool matches(const tv::Node &node, const std::string &step) {
  int tag = 0;
  return isTag(step, tag) ? node.getTag() == tag : node.getName() == step;
}

// Goes on below a match, so nested nodes sharing a name are all collected, parent first.
void collectNamed(tv::Node &node, const std::string &name, std::vector<tv::Node *> &out) {
  for (tv::Node *child : node.getChildren()) {
    if (child->getName() == name)
      out.push_back(child);
    collectNamed(*child, name, out);
  }
}

// Every node the target names, in tree order.
std::vector<tv::Node *> resolve(const std::string &target) {
  std::vector<tv::Node *> found;
  tv::Scene *scene = tv::Director::shared().getRunningScene();
  if (!scene || target.empty())
    return found;
  int tag = 0;
  // A bare name is sought at any depth; a bare number takes the path below as its one step and so
  // matches only direct children of the scene.
  if (target.find('/') == std::string::npos && !isTag(target, tag)) {
    collectNamed(*scene, target, found);
    return found;
  }
  std::vector<std::string> steps;
  std::istringstream in(target);
  for (std::string step; std::getline(in, step, '/');)
    steps.push_back(step);
  found.push_back(scene);
  // Each step replaces the set with the matching children, so one path may end at several nodes,
  // and a step without a match leaves the result empty.
  for (const std::string &step : steps) {
    std::vector<tv::Node *> next;
    for (tv::Node *parent : found)
      for (tv::Node *child : parent->getChildren())
        if (matches(*child, step))
          next.push_back(child);
    found.swap(next);
  }
  return found;
}

bool isShown(const tv::Node *node) {
  for (; node; node = node->getParent())
    if (!node->isVisible())
      return false;
  return true;
}

tv::Vec2 centreOf(const tv::Node *node) {
  const tv::Size &size = node->getContentSize();
  return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// Whether the node's centre lies inside every clipping window above it (a list scrolled
// so that the node is out of its window does not show it).
bool isInWindow(const tv::Node *node) {
  // Only the centre counts: a node half cut off still passes while its centre is inside.
  tv::Vec2 centre = centreOf(node);
  for (const tv::Node *up = node->getParent(); up; up = up->getParent()) {
    if (auto *layout = dynamic_cast<const tv::ui::Layout *>(up))
      if (layout->isClippingEnabled() && !layout->hitTest(centre))
        return false;
    if (auto *clipping = dynamic_cast<const tv::ClippingNode *>(up))
      if (clipping->getStencil() && !clipping->getStencilWorldRect().contains(centre))
        return false;
  }
  return true;
}

// Whether a finger on the node would reach it: widgets need touch on and enabled, menu items
// enabled; other nodes (a board, a layer with its own listener) are taken as they are.
bool isTouchable(tv::Node *node) {
  if (auto *widget = dynamic_cast<tv::ui::Widget *>(node))
    return widget->isTouchEnabled() && widget->isEnabled();
  if (auto *item = dynamic_cast<tv::MenuItem *>(node))
    return item->isEnabled() && dynamic_cast<tv::Menu *>(item->getParent());
  return true;
}

// Builds the path from the node upwards and leaves out the root: an unnamed node with tag 7 under
// "panel" gives "panel/7".
std::string describe(const tv::Node *node) {
  std::string path;
  for (; node && node->getParent(); node = node->getParent()) {
    std::string step = node->getName().empty() ? std::to_string(node->getTag()) : node->getName();
    path = path.empty() ? step : step + "/" + path;
  }
  return path;
}

} // namespace

bool findTapPoint(const std::string &target, tv::Vec2 &point, std::string &error) {
  std::vector<tv::Node *> all = resolve(target);
  std::vector<tv::Node *> shown, inWindow, touchable;
  for (tv::Node *node : all)
    if (isShown(node)) {
      shown.push_back(node);
      if (!isInWindow(node))
        continue;
      inWindow.push_back(node);
      if (isTouchable(node))
        touchable.push_back(node);
    }
  if (touchable.size() == 1) {
    point = centreOf(touchable[0]);
    return true;
  }
  if (all.empty())
    error = "nothing named " + ScriptRunner::quote(target) + " is on screen";
  else if (shown.empty())
    error = ScriptRunner::quote(target) + " is hidden";
  else if (inWindow.empty())
    error =
        ScriptRunner::quote(target) + " is outside the window of its scroll view; scroll it into view first";
  else if (touchable.empty())
    error = ScriptRunner::quote(target) + " is shown but takes no touch (disabled or not touch-enabled)";
  else {
    error = ScriptRunner::quote(target) + " matches " + std::to_string(touchable.size()) + " visible nodes:";
    for (tv::Node *node : touchable)
      error += " " + describe(node);
  }
  return false;
}

// One shown match is enough here, and touch is not asked for, so a target can be visible yet
// refused by findTapPoint.
bool isTargetVisible(const std::string &target) {
  for (tv::Node *node : resolve(target))
    if (isShown(node) && isInWindow(node))
      return true;
  return false;
}
