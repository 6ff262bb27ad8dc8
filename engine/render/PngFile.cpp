/*
 * Encodes an RGBA picture as PNG through stb_image_write, which hands its output to a callback
 * writing to a stdio file. Failed encoding, a short write or a failed close removes the file
 * again.
 */
#include "engine/render/PngFile.h"

#include <stb_image_write.h>

#include <cstdio>

#include "engine/base/Log.h"

namespace tv {

bool writePngFile(const std::string &path, int width, int height, const std::vector<uint8_t> &rgba) {
  // Widening the width first makes the whole product size_t. A 2 x 3 picture needs 24 bytes; a
  // longer buffer passes.
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) {
    log("cannot write the picture '%s': nothing drawn", path.c_str());
    return false;
  }
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) {
    log("cannot write the picture '%s'", path.c_str());
    return false;
  }
  struct Sink {
    std::FILE *file;
    bool ok = true;
  } sink{file};
  auto write = [](void *context, void *data, int size) {
    auto *s = static_cast<Sink *>(context);
    // Once a write falls short, ok stays false and later chunks are skipped.
    s->ok = s->ok && std::fwrite(data, 1, std::size_t(size), s->file) == std::size_t(size);
  };
  bool encoded = stbi_write_png_to_func(write, &sink, width, height, 4, rgba.data(), width * 4) != 0;
  // The buffered bytes reach the disk only as the file closes, so its failure counts too.
  bool closed = std::fclose(file) == 0;
  if (!encoded || !sink.ok || !closed) {
    log("cannot write the picture '%s': the file could not take it", path.c_str());
    std::remove(path.c_str());
    return false;
  }
  return true;
}

} // namespace tv
