#include "engine/res/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <stb_image.h>

#include <algorithm>
#include <string_view>

namespace tv {

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba, std::string name, std::string path)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)),
      path_(std::move(path)) {
  static uint64_t made = 0;
  id_ = ++made;
}

Texture2D::~Texture2D() {
  setRendererHandle(nullptr, {});
}

namespace {

// A PNG ends with its IEND chunk (type and CRC); a file cut short has none.
bool cutShort(const std::vector<unsigned char> &data) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  return data.size() >= 12 && std::equal(kPng, kPng + 4, data.begin()) &&
         std::string_view(reinterpret_cast<const char *>(data.data()) + data.size() - 8, 4) != "IEND";
}

} // namespace

Texture2D *Texture2D::createWithFile(const std::string &name) {
  std::string path = FileUtils::shared().fullPathForFilename(name);
  std::optional<std::vector<unsigned char>> data = FileUtils::shared().getDataFromFile(path);
  if (!data) {
    log("Texture2D: cannot find picture '%s'", name.c_str());
    return nullptr;
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data->data(), int(data->size()), &width, &height, &channels) ||
      cutShort(*data)) {
    log("Texture2D: cannot decode picture '%s': %s", name.c_str(),
        cutShort(*data) ? "the file is cut short" : stbi_failure_reason());
    return nullptr;
  }
  auto *texture = new Texture2D(width, height, {}, name, std::move(path));
  texture->autorelease();
  return texture;
}

const std::vector<uint8_t> &Texture2D::pixels() const {
  if (!pixels_.empty() || path_.empty() || undecodable_ || width_ == 0 || height_ == 0)
    return pixels_;
  std::optional<std::vector<unsigned char>> data = FileUtils::shared().getDataFromFile(path_);
  int width = 0, height = 0, channels = 0;
  stbi_uc *decoded = data ? stbi_load_from_memory(data->data(), int(data->size()), &width, &height, &channels,
                                                  STBI_rgb_alpha)
                          : nullptr;
  if (decoded && width == width_ && height == height_)
    pixels_.assign(decoded, decoded + size_t(width) * height * 4);
  else {
    undecodable_ = true;
    log("Texture2D: cannot decode picture '%s' any more: %s", name_.c_str(),
        data ? stbi_failure_reason() : "the file is gone");
  }
  stbi_image_free(decoded);
  return pixels_;
}

void Texture2D::dropPixels() {
  if (path_.empty())
    return;
  pixels_.clear();
  pixels_.shrink_to_fit();
}

Texture2D *Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width < 0 || height < 0 || rgba.size() != size_t(width) * height * 4) {
    log("Texture2D: %zu bytes do not make a %d x %d RGBA picture", rgba.size(), width, height);
    return nullptr;
  }
  auto *texture = new Texture2D(width, height, std::move(rgba), std::string(), std::string());
  texture->autorelease();
  return texture;
}

void Texture2D::setRendererHandle(void *handle, HandleRelease release, const void *owner) {
  if (rendererHandle_ && releaseHandle_)
    releaseHandle_(rendererHandle_);
  rendererHandle_ = handle;
  handleOwner_ = handle ? owner : nullptr;
  releaseHandle_ = std::move(release);
}

} // namespace tv
