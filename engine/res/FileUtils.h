#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/res/AssetSource.h"

namespace tv {

// Asset lookup and whole-file access. Asset names are relative ("UI/main/gem.png")
// and are looked up along the search paths in order, then in the asset source when
// there is one; absolute paths are used as they are. The writable path is where the
// save and other player files live.
class FileUtils {
public:
  static FileUtils &shared();

  void setSearchPaths(std::vector<std::string> paths);
  void addSearchPath(const std::string &path, bool front = false);
  const std::vector<std::string> &searchPaths() const { return searchPaths_; }

  // The language whose pictures and texts come first: along each search path, and in the
  // asset source, the file is looked for in the folder of that name ("en/UI/...") before the
  // common one. Empty: none.
  void setLanguage(std::string language);
  const std::string &language() const { return language_; }

  // Assets the search paths lack are asked of `source` (null: none). What it has or lacks is
  // asked once a name: a package does not change while the game runs.
  void setAssetSource(std::shared_ptr<AssetSource> source);

  // The first existing file for `name` along the search paths, or "" when none; an asset of
  // the source is its own name.
  std::string fullPathForFilename(const std::string &name) const;
  bool isFileExist(const std::string &name) const;

  std::optional<std::string> getStringFromFile(const std::string &name) const;
  std::optional<std::vector<unsigned char>> getDataFromFile(const std::string &name) const;

  // Always ends with '/'. Created on first use.
  const std::string &getWritablePath();
  void setWritablePath(std::string path);
  // The desktop default: $XDG_DATA_HOME/tavrin or ~/.local/share/tavrin.
  static std::string defaultWritablePath();

  // Forgets where names were found: files put in front of them since are seen.
  void purgeCachedPaths();

private:
  // The file for `name` and whether it is the source's.
  std::string locate(const std::string &name, bool &inSource) const;
  template <class Bytes> std::optional<Bytes> read(const std::string &name) const;

  std::vector<std::string> searchPaths_;
  std::string language_;
  std::shared_ptr<AssetSource> source_;
  mutable std::mutex sourceMutex_; // guards known_ and found_: files are read from several threads
  mutable std::unordered_map<std::string, bool> known_;
  // Where a name was found along the search paths: a sound or picture is looked up every time
  // it is used, and asset folders do not lose files while the game runs. Names not found are
  // looked for again, so a file made later is seen; purgeCachedPaths() forgets the rest.
  mutable std::unordered_map<std::string, std::string> found_;
  std::string writablePath_;
};

} // namespace tv
