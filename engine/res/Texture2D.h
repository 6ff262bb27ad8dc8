#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

// A picture in memory: RGBA8 pixels, straight alpha, rows from the top. Nodes
// size themselves from it without a window; a renderer uploads the pixels on
// first use and keeps its GPU object in the handle slot.
class Texture2D : public Ref {
public:
  // Decodes an asset (or absolute path) through FileUtils; null and one log line
  // when the file is missing or not a picture. Autoreleased.
  static Texture2D *createWithFile(const std::string &name);
  // Takes `rgba` (width × height × 4 bytes); null when the sizes disagree. Autoreleased.
  static Texture2D *createWithPixels(int width, int height, std::vector<uint8_t> rgba);

  int pixelsWide() const { return width_; }
  int pixelsHigh() const { return height_; }
  // One design unit per pixel.
  Size contentSize() const { return Size(float(width_), float(height_)); }
  const std::vector<uint8_t> &pixels() const { return pixels_; }
  // The name it was loaded from; empty for textures made from pixels.
  const std::string &name() const { return name_; }

  using HandleRelease = std::function<void(void *handle)>;
  void *rendererHandle() const { return rendererHandle_; }
  // Attaches a renderer object; `release` is called with it when the texture dies
  // or the handle is replaced, so the renderer can free its GPU copy.
  void setRendererHandle(void *handle, HandleRelease release);

private:
  Texture2D(int width, int height, std::vector<uint8_t> rgba, std::string name);
  ~Texture2D() override;

  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  std::string name_;
  void *rendererHandle_ = nullptr;
  HandleRelease releaseHandle_;
};

} // namespace tv
