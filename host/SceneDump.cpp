// The scene tree as text: one line a node, children indented under their parent.
#include "host/SceneDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/base/Format.h"
#include "engine/scene/Node.h"

namespace {

// The tree is walked depth first, a node's line before those of its children, with two more spaces
// at each level. The class shown comes from the node's type information, demangled and without its
// leading "tv::".
std::string className(const tv::Node &node) {
  int status = 0;
  // The demangler allocates with malloc, so the buffer must go to free, not delete. If it fails,
  // the raw type name is printed.
  std::unique_ptr<char, void (*)(void *)> demangled(
      abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 ? demangled.get() : typeid(node).name();
  if (name.rfind("tv::", 0) == 0)
    name.erase(0, 4);
  return name;
}

void dumpNode(tv::Node &node, int depth, std::ostream &out) {
  const tv::Vec2 &p = node.getPosition();
  const tv::Size &s = node.getContentSize();
  out << std::string(depth * 2, ' ') << className(node);
  if (!node.getName().empty())
    out << " name=\"" << node.getName() << '"';
  out << tv::format(" tag=%d pos=(%.1f,%.1f) size=(%.1fx%.1f) z=%d%s", node.getTag(), p.x, p.y, s.width,
                    s.height, node.getLocalZOrder(), node.isVisible() ? "" : " hidden")
      << '\n';
  // Sorting first makes the list follow drawing order; it may reorder the node's children, so the
  // node is not const.
  node.sortAllChildren();
  for (tv::Node *child : node.getChildren())
    dumpNode(*child, depth + 1, out);
}

} // namespace

// The cast is needed for that sorting alone.
void dumpScene(const tv::Node &root, std::ostream &out) {
  dumpNode(const_cast<tv::Node &>(root), 0, out);
}
