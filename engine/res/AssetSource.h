#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tv {

// Where the assets come from when they are not files on disk: a phone app's package, read by
// the app's own side. Called from whatever thread reads a file.
class AssetSource {
public:
  virtual ~AssetSource() = default;
  virtual bool has(const std::string &name) = 0;
  // The whole file; nothing when it is missing or cannot be read.
  virtual std::optional<std::vector<unsigned char>> read(const std::string &name) = 0;
};

} // namespace tv
