#pragma once

#include "tools/artgen/Canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace artgen {

struct NamedFrame {
  std::string name;
  Canvas picture;
};

struct PackedSheet {
  Canvas texture;
  std::string description; // the JSON ".plist" text
};

// Packs frames in shelves (tallest first, 2 px apart) and writes the sheet description
// naming `textureName` (relative to the sheet's folder). Frame order in the file is by name.
PackedSheet packSheet(const std::vector<NamedFrame> &frames, const std::string &textureName);

} // namespace artgen
