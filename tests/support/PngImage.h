#pragma once

// A PNG read back into RGBA pixels, for tests that look at what the program drew.

#include <stb_image.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tv::test {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // The pixel at column x, row y counted from the top.
  const uint8_t *at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

// Empty (0 × 0) when the file cannot be read as a picture.
inline Image loadPng(const std::string &path) {
  Image image;
  int channels = 0;
  if (stbi_uc *data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4)) {
    image.rgba.assign(data, data + std::size_t(image.width) * image.height * 4);
    stbi_image_free(data);
  }
  return image;
}

} // namespace tv::test
