#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv {

// A picture: RGBA8 pixels, straight alpha, rows from the top. Nodes size
// themselves from it without a window. A picture from a file is checked and
// measured when it loads but decoded only when its pixels are first asked for
// (a run that never draws holds none); a renderer uploads the pixels on first
// use and keeps its GPU object in the handle slot.
class Texture2D : public Ref {
public:
  // An asset (or absolute path) through FileUtils; null and one log line when
  // the file is missing, not a picture or cut short. Autoreleased.
  static Texture2D *createWithFile(const std::string &name);
  // Takes `rgba` (width × height × 4 bytes); null when the sizes disagree. Autoreleased.
  static Texture2D *createWithPixels(int width, int height, std::vector<uint8_t> rgba);

  int pixelsWide() const { return width_; }
  int pixelsHigh() const { return height_; }
  // One design unit per pixel.
  Size contentSize() const { return Size(float(width_), float(height_)); }
  // Decoded on the first call; empty (with one log line) when the file can no
  // longer be decoded.
  const std::vector<uint8_t> &pixels() const;
  // Decodes, several at once on threads of their own, the pictures among `textures`
  // that no renderer holds yet and whose pixels are not decoded: the pictures of a
  // frame, before it is drawn. A picture that fails here is left to pixels(), which says why.
  static void decodeTogether(const std::vector<Texture2D *> &textures);
  // Counts the pictures from files made in the run, so that a renderer can tell when
  // a frame may show pictures it has not decoded.
  static uint64_t filesLoaded() { return filesLoaded_; }
  // Frees the pixels of a picture from a file, once a renderer holds its own copy;
  // they are decoded again if asked for. Pixels given in memory stay.
  void dropPixels();
  // The name it was loaded from; empty for textures made from pixels.
  const std::string &name() const { return name_; }
  // The file it was found as, through the search paths and the language's folder.
  const std::string &path() const { return path_; }
  // Unique in the run: a picture made where a dead one was is still another picture.
  uint64_t id() const { return id_; }

  using HandleRelease = std::function<void(void *handle)>;
  void *rendererHandle() const { return rendererHandle_; }
  // The handle when `owner` attached it, else null: renderers of different kinds may
  // draw the same picture in one run (a screenshot beside the window).
  void *rendererHandle(const void *owner) const { return owner == handleOwner_ ? rendererHandle_ : nullptr; }
  // Attaches a renderer object; `release` is called with it when the texture dies
  // or the handle is replaced, so the renderer can free its GPU copy.
  void setRendererHandle(void *handle, HandleRelease release, const void *owner = nullptr);

private:
  Texture2D(int width, int height, std::vector<uint8_t> rgba, std::string name, std::string path);
  ~Texture2D() override;
  bool awaitsDecoding() const {
    return pixels_.empty() && !path_.empty() && !undecodable_ && width_ > 0 && height_ > 0;
  }

  static inline uint64_t filesLoaded_ = 0;

  int width_;
  int height_;
  uint64_t id_;
  mutable std::vector<uint8_t> pixels_;
  std::string name_;
  std::string path_; // the file the pixels are decoded from; empty for pixels given in memory
  mutable bool undecodable_ = false;
  void *rendererHandle_ = nullptr;
  const void *handleOwner_ = nullptr;
  HandleRelease releaseHandle_;
};

} // namespace tv
