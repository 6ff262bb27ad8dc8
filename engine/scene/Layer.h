#pragma once

#include "engine/scene/Node.h"

namespace tv {

// A full-window node that screens are built on; its position is its bottom-left
// corner, and it scales and turns around its centre.
class Layer : public Node {
public:
  static Layer *create();
  Layer();
};

} // namespace tv
