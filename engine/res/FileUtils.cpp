#include "engine/res/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace tv {

FileUtils &FileUtils::shared() {
  static FileUtils instance;
  return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
  searchPaths_ = std::move(paths);
}

void FileUtils::addSearchPath(const std::string &path, bool front) {
  if (front)
    searchPaths_.insert(searchPaths_.begin(), path);
  else
    searchPaths_.push_back(path);
}

std::string FileUtils::fullPathForFilename(const std::string &name) const {
  if (name.empty())
    return {};
  std::error_code ec;
  fs::path given(name);
  if (given.is_absolute())
    return fs::is_regular_file(given, ec) ? name : std::string();
  for (const std::string &dir : searchPaths_) {
    fs::path candidate = fs::path(dir) / given;
    if (fs::is_regular_file(candidate, ec))
      return candidate.string();
  }
  if (searchPaths_.empty() && fs::is_regular_file(given, ec))
    return name;
  return {};
}

bool FileUtils::isFileExist(const std::string &name) const {
  return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string &name) const {
  std::string path = fullPathForFilename(name);
  if (path.empty())
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::vector<unsigned char>> FileUtils::getDataFromFile(const std::string &name) const {
  std::optional<std::string> text = getStringFromFile(name);
  if (!text)
    return std::nullopt;
  return std::vector<unsigned char>(text->begin(), text->end());
}

const std::string &FileUtils::getWritablePath() {
  if (writablePath_.empty())
    setWritablePath(defaultWritablePath());
  return writablePath_;
}

void FileUtils::setWritablePath(std::string path) {
  if (!path.empty() && path.back() != '/')
    path += '/';
  std::error_code ec;
  fs::create_directories(path, ec);
  writablePath_ = std::move(path);
}

std::string FileUtils::defaultWritablePath() {
  if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/tavrin/";
  if (const char *home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/tavrin/";
  return "./tavrin-data/";
}

} // namespace tv
