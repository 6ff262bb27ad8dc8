#include "engine/res/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/res/FileUtils.h"

#include <stb_image.h>

namespace tv {

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {}

Texture2D::~Texture2D() {
  setRendererHandle(nullptr, {});
}

Texture2D *Texture2D::createWithFile(const std::string &name) {
  std::optional<std::vector<unsigned char>> data = FileUtils::shared().getDataFromFile(name);
  if (!data) {
    log("Texture2D: cannot find picture '%s'", name.c_str());
    return nullptr;
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc *decoded =
      stbi_load_from_memory(data->data(), int(data->size()), &width, &height, &channels, STBI_rgb_alpha);
  if (!decoded) {
    log("Texture2D: cannot decode picture '%s': %s", name.c_str(), stbi_failure_reason());
    return nullptr;
  }
  std::vector<uint8_t> rgba(decoded, decoded + size_t(width) * height * 4);
  stbi_image_free(decoded);
  auto *texture = new Texture2D(width, height, std::move(rgba), name);
  texture->autorelease();
  return texture;
}

Texture2D *Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width < 0 || height < 0 || rgba.size() != size_t(width) * height * 4) {
    log("Texture2D: %zu bytes do not make a %d x %d RGBA picture", rgba.size(), width, height);
    return nullptr;
  }
  auto *texture = new Texture2D(width, height, std::move(rgba), std::string());
  texture->autorelease();
  return texture;
}

void Texture2D::setRendererHandle(void *handle, HandleRelease release) {
  if (rendererHandle_ && releaseHandle_)
    releaseHandle_(rendererHandle_);
  rendererHandle_ = handle;
  releaseHandle_ = std::move(release);
}

} // namespace tv
