/*
 * Turns asset names into bytes, looking on disk first and then in an optional asset source. Both
 * whole-file readers go through one lookup, which reports whether the name it found is a disk path
 * or a name inside the source. Disk hits and the source's yes/no answers are remembered separately
 * under one mutex, and changing the search paths or language drops the disk hits. It also settles
 * the directory for written data.
 */
#include "engine/res/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <type_traits>

namespace fs = std::filesystem;

namespace tv {

FileUtils &FileUtils::shared() {
  static FileUtils instance;
  return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
  searchPaths_ = std::move(paths);
  purgeCachedPaths();
}

void FileUtils::addSearchPath(const std::string &path, bool front) {
  purgeCachedPaths();
  if (front)
    searchPaths_.insert(searchPaths_.begin(), path);
  else
    searchPaths_.push_back(path);
}

// The remembered answers belong to the old source, so they go with it, under the same lock.
void FileUtils::setAssetSource(std::shared_ptr<AssetSource> source) {
  std::lock_guard lock(sourceMutex_);
  source_ = std::move(source);
  known_.clear();
}

void FileUtils::setLanguage(std::string language) {
  language_ = std::move(language);
  purgeCachedPaths();
}

// Leaves `known_` alone: its keys already carry the language prefix and don't depend on the search
// paths.
void FileUtils::purgeCachedPaths() {
  std::lock_guard lock(sourceMutex_);
  found_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string &name) const {
  bool inSource = false;
  return locate(name, inSource);
}

std::string FileUtils::locate(const std::string &name, bool &inSource) const {
  inSource = false;
  if (name.empty())
    return {};
  std::error_code ec;
  fs::path given(name);
  if (given.is_absolute())
    return fs::is_regular_file(given, ec) ? name : std::string();
  {
    std::lock_guard lock(sourceMutex_);
    if (auto kept = found_.find(name); kept != found_.end())
      return kept->second;
  }
  // Directory order outranks language: with paths a, b and language "fr", "x.png" tries
  // a/fr/x.png, a/x.png, b/fr/x.png, then b/x.png.
  for (const std::string &dir : searchPaths_) {
    for (const fs::path &candidate :
         {language_.empty() ? fs::path() : fs::path(dir) / language_ / given, fs::path(dir) / given}) {
      // Absolute, so that a path handed back here (a texture reloads from it) is not
      // looked up under the search paths a second time.
      if (!candidate.empty() && fs::is_regular_file(candidate, ec)) {
        std::string path = fs::absolute(candidate, ec).string();
        std::lock_guard lock(sourceMutex_);
        // If another thread stored this name meanwhile, emplace keeps that entry and returns it.
        return found_.emplace(name, std::move(path)).first->second;
      }
    }
  }
  if (searchPaths_.empty() && fs::is_regular_file(given, ec))
    return name;
  std::lock_guard lock(sourceMutex_);
  if (!source_)
    return {};
  for (const std::string &candidate : {language_.empty() ? std::string() : language_ + "/" + name, name}) {
    if (candidate.empty())
      continue;
    // Misses are remembered too, so has() is asked once per candidate until the source is
    // replaced. It runs with the lock held.
    auto known = known_.find(candidate);
    if (known == known_.end())
      known = known_.emplace(candidate, source_->has(candidate)).first;
    if (known->second) {
      inSource = true;
      return candidate;
    }
  }
  return {};
}

bool FileUtils::isFileExist(const std::string &name) const {
  return !fullPathForFilename(name).empty();
}

namespace {

// The whole file in one read (a font is megabytes; stream iterators go a byte at a time).
template <class Bytes> std::optional<Bytes> readWhole(const std::string &path) {
  if (path.empty())
    return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
    return std::nullopt;
  long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return std::nullopt;
  // An empty file gives an empty value, not nullopt: zero bytes wanted, zero read.
  Bytes bytes(static_cast<std::size_t>(size), 0);
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return std::nullopt;
  return bytes;
}

} // namespace

template <class Bytes> std::optional<Bytes> FileUtils::read(const std::string &name) const {
  bool inSource = false;
  std::string path = locate(name, inSource);
  // A name found nowhere also arrives here, as an empty path, which readWhole turns into nullopt.
  if (!inSource)
    return readWhole<Bytes>(path);
  std::shared_ptr<AssetSource> source;
  {
    std::lock_guard lock(sourceMutex_);
    // The copied pointer keeps the source alive through a read made outside the lock, even if
    // setAssetSource replaces it meanwhile.
    source = source_;
  }
  std::optional<std::vector<unsigned char>> bytes = source ? source->read(path) : std::nullopt;
  if (!bytes)
    return std::nullopt;
  if constexpr (std::is_same_v<Bytes, std::vector<unsigned char>>)
    return bytes;
  else
    return Bytes(bytes->begin(), bytes->end());
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string &name) const {
  return read<std::string>(name);
}

std::optional<std::vector<unsigned char>> FileUtils::getDataFromFile(const std::string &name) const {
  return read<std::vector<unsigned char>>(name);
}

// The default is chosen, and its directory created, on the first call unless a path was set
// before.
const std::string &FileUtils::getWritablePath() {
  if (writablePath_.empty())
    setWritablePath(defaultWritablePath());
  return writablePath_;
}

void FileUtils::setWritablePath(std::string path) {
  // The trailing slash lets callers append a file name directly: "saves" becomes "saves/".
  if (!path.empty() && path.back() != '/')
    path += '/';
  std::error_code ec;
  fs::create_directories(path, ec);
  writablePath_ = std::move(path);
}

std::string FileUtils::defaultWritablePath() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/tavrin/";
  if (const char *home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/tavrin/";
  return "./tavrin-data/";
}

} // namespace tv
