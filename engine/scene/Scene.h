#pragma once

#include "engine/scene/Node.h"

namespace tv {

// The root of a running tree: the window's size, anchored at its bottom left.
class Scene : public Node {
public:
  static Scene *create();
  Scene();
};

} // namespace tv
