#pragma once

#include <ostream>

namespace tv {
class Node;
}

// One line a node, children indented under their parent in drawing order:
// class, tag, name, position, size and visibility.
void dumpScene(const tv::Node &root, std::ostream &out);
